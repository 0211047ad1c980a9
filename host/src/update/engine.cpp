/*
 * Fetches a release manifest and downloads a package over the injected Http, collecting each body
 * through sink callbacks under a size cap. The manifest then goes to read_manifest and the package
 * to verify_minisign. A refused chunk sets a flag, so the size reason can be answered after the
 * request returns.
 */
#include "update/engine.h"

#include "update/manifest.h"
#include "update/minisign.h"
#include "update/release_address.h"

namespace mirel::update {

namespace {

// Caps are 1 MiB for a manifest and 1 GiB for a package.
constexpr std::size_t kMaxManifestBytes = 1 << 20;
constexpr std::uint64_t kMaxPackageBytes = 1ull << 30;

bool is_success(int status) { return status >= 200 && status <= 299; }

}  // namespace

UpdateEngine::UpdateEngine(platform::Http& http, platform::Signature& crypto, EngineSettings settings)
    : http_(http), crypto_(crypto), settings_(std::move(settings)) {}

Result<std::optional<Release>> UpdateEngine::check(const Url& address) {
  if (auto accepted = engine_accepts(address); !accepted) return fail(accepted.error());
  std::string body;
  bool too_large = false;
  platform::HttpRequest request{serialize_url(address), {{"Accept", "application/json"}}, settings_.timeout};
  platform::HttpSink sink;
  sink.on_head = [](const platform::HttpResponseHead& head) { return is_success(head.status); };
  sink.on_chunk = [&](std::string_view chunk) {
    // Sets the flag and answers false, refusing this chunk without keeping any of it.
    if (body.size() + chunk.size() > kMaxManifestBytes) return !(too_large = true);
    body.append(chunk);
    return true;
  };
  auto status = http_.get(request, sink);
  if (!status) return fail(status.error());
  // Tested before the generic status check: 204 counts as success but carries no manifest, so it
  // means there is no update.
  if (*status == 204) return std::optional<Release>();
  if (!is_success(*status)) return fail("the server answered with status " + std::to_string(*status));
  if (too_large) return fail("the release manifest is too large");
  // The platform key is the settings' os plus "-x86_64", for example "linux-x86_64".
  return read_manifest(body, settings_.os + "-x86_64", settings_.current_version);
}

Result<std::string> UpdateEngine::download(const Release& release, const std::function<void(const Json&)>& progress) {
  // Parsed up front so a broken configuration never costs a download.
  auto key = parse_public_key(settings_.public_key);
  if (!key) return fail(key.error());
  auto signature = parse_signature(release.signature);
  if (!signature) return fail(signature.error());
  auto address = parse_url(release.url);
  if (!address) return fail("the download address isn't valid: " + address.error());
  if (address->scheme != "https") return fail("the download address must use https");

  std::string bytes;
  std::optional<std::uint64_t> total;
  bool too_large = false;
  platform::HttpRequest request{serialize_url(*address), {{"Accept", "application/octet-stream"}}, settings_.timeout};
  platform::HttpSink sink;
  // A declared length over the cap is refused at the head. The chunk check below still counts the
  // actual bytes, for answers with no length or a wrong one.
  sink.on_head = [&](const platform::HttpResponseHead& head) {
    total = head.content_length;
    if (total && *total > kMaxPackageBytes) return !(too_large = true);
    return is_success(head.status);
  };
  sink.on_chunk = [&](std::string_view chunk) {
    if (bytes.size() + chunk.size() > kMaxPackageBytes) return !(too_large = true);
    bytes.append(chunk);
    Json message = Json::object();
    message["kind"] = "downloading";
    message["downloaded"] = static_cast<std::uint64_t>(bytes.size());
    message["total"] = total ? Json(*total) : Json(nullptr);
    progress(message);
    return true;
  };
  auto status = http_.get(request, sink);
  if (!status) return fail(status.error());
  // Status is tested before too_large, so a 200 answer refused for its size still fails with the
  // size reason.
  if (!is_success(*status)) return fail("Download request failed with status: " + std::to_string(*status));
  if (too_large) return fail("the package is too large");

  progress(Json{{"kind", "verifying"}});
  // A null pointer tells verify_minisign to skip the version check.
  const std::string* required = settings_.require_signed_version ? &release.version : nullptr;
  if (auto verified = verify_minisign(crypto_, *key, *signature, bytes, required); !verified)
    return fail(verified.error());
  // The bytes are answered only after every signature check has passed.
  return bytes;
}

}  // namespace mirel::update
