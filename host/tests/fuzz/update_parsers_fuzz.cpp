// libFuzzer target for what the updater reads from the network and the configuration: release
// manifests, minisign signature files and public keys. Whatever arrives must not crash and may
// only yield well-formed results.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/base64.h"
#include "fakes/fake_crypto.h"
#include "update/manifest.h"
#include "update/minisign.h"
#include "update/version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mirel;
  using namespace mirel::update;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (auto read = read_manifest(input, "linux-x86_64", "0.1.59"); read && *read) {
    const Release& release = **read;
    const auto offered = parse_version(release.version);
    if (!offered || compare_versions(*offered, *parse_version("0.1.59")) <= 0) std::abort();
    if (release.url.empty() || release.signature.empty()) std::abort();
  }

  if (auto signature = parse_signature(input)) {
    if (signature->trusted_comment.size() > 1024 || signature->trusted_comment.find('\n') != std::string::npos)
      std::abort();
    // A parsed signature goes through verification without trouble, whatever it claims.
    platform::fake::FakeSignature crypto;
    MinisignPublicKey key;
    key.key_id = signature->key_id;
    const std::string version = "0.2.0";
    (void)verify_minisign(crypto, key, *signature, input, &version);
  }
  (void)signed_version(input);
  (void)parse_public_key(input);

  // Only the canonical text decodes, so decoding and encoding again gives the input back.
  if (auto bytes = base64_decode(input); bytes && base64(*bytes) != input) std::abort();
  return 0;
}
