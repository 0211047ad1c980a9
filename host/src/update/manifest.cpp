/*
 * Validates a parsed release manifest and builds a Release from it. read_manifest checks the
 * offered and running versions and reads the optional text fields through optional_text. It finds
 * the download through download_of, first in the platform entry and then at the top level. Every
 * shape check runs before the version comparison, so a malformed manifest fails even when it
 * offers nothing newer.
 */
#include "update/manifest.h"

#include "common/json.h"
#include "update/version.h"

namespace mirel::update {

namespace {

Result<std::optional<std::string>> optional_text(const Json& manifest, const char* key) {
  const auto found = manifest.find(key);
  // Absent and null both mean no value; anything else that isn't text fails.
  if (found == manifest.end() || found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) return fail(std::string("the release manifest's `") + key + "` isn't text");
  return std::optional<std::string>(found->get<std::string>());
}

// `url` and `signature` of one object, both text; absent when the object has no `url`.
Result<std::optional<std::pair<std::string, std::string>>> download_of(const Json& entry, const std::string& where) {
  using Download = std::optional<std::pair<std::string, std::string>>;
  if (!entry.is_object()) return fail("the release manifest's " + where + " isn't an object");
  const auto url = entry.find("url");
  // No `url` means no download here, not an error, and a `signature` without a `url` is ignored.
  // Once `url` exists, both fields must be non-empty text.
  if (url == entry.end()) return Download();
  const auto signature = entry.find("signature");
  if (!url->is_string() || url->get_ref<const std::string&>().empty())
    return fail("the release manifest's " + where + " has no download address");
  if (signature == entry.end() || !signature->is_string() || signature->get_ref<const std::string&>().empty())
    return fail("the release manifest's " + where + " has no signature");
  return Download(std::pair{url->get<std::string>(), signature->get<std::string>()});
}

}  // namespace

Result<std::optional<Release>> read_manifest(std::string_view body, const std::string& platform_key,
                                             const std::string& current_version) {
  // Parses without exceptions; invalid JSON comes back as a discarded value.
  const Json manifest = Json::parse(body, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) return fail("the release manifest isn't a JSON object");
  const auto version_field = manifest.find("version");
  if (version_field == manifest.end() || !version_field->is_string())
    return fail("the release manifest has no version");
  const std::string version = version_field->get<std::string>();
  const auto offered = parse_version(version);
  if (!offered) return fail("the release manifest's version \"" + version + "\" isn't a semantic version");
  const auto current = parse_version(current_version);
  if (!current) return fail("the running version \"" + current_version + "\" isn't a semantic version");

  auto notes = optional_text(manifest, "notes");
  if (!notes) return fail(notes.error());
  auto date = optional_text(manifest, "pub_date");
  if (!date) return fail(date.error());

  std::optional<std::pair<std::string, std::string>> download;
  if (const auto platforms = manifest.find("platforms"); platforms != manifest.end() && !platforms->is_null()) {
    if (!platforms->is_object()) return fail("the release manifest's `platforms` isn't an object");
    // A missing platform entry, or one without `url`, falls through to the top-level fields below.
    if (const auto entry = platforms->find(platform_key); entry != platforms->end()) {
      auto found = download_of(*entry, "entry for " + platform_key);
      if (!found) return fail(found.error());
      download = std::move(*found);
    }
  }
  if (!download) {
    auto top = download_of(manifest, "top level");
    if (!top) return fail(top.error());
    download = std::move(*top);
  }
  if (!download) return fail("the release manifest has no download for " + platform_key);

  // Downgrades are never offered.
  if (compare_versions(*offered, *current) <= 0) return std::optional<Release>();
  return std::optional<Release>(Release{version, current_version, std::move(*notes), std::move(*date),
                                        std::move(download->first), std::move(download->second)});
}

}  // namespace mirel::update
