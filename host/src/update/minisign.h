#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/crypto.h"

namespace mirel::update {

using KeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  KeyId key_id{};
  platform::Ed25519PublicKey key{};
};

struct MinisignSignature {
  bool prehashed = true;  // "ED": the signature covers BLAKE2b-512 of the file; "Ed": the file itself
  KeyId key_id{};
  platform::Ed25519Signature signature{};
  std::string trusted_comment;
  platform::Ed25519Signature global_signature{};  // over signature + trusted comment
};

// The configured key: Base64 of a two-line minisign public-key file.
Result<MinisignPublicKey> parse_public_key(std::string_view configured);

// The text of a minisign signature file (four lines; a final line break is optional).
Result<MinisignSignature> parse_signature(std::string_view text);

// The key id as minisign prints it (16 upper-case hex digits).
std::string key_id_text(const KeyId& id);

// Checks `data` against the signature: same key id, the file signature, then the global
// signature over the trusted comment; with `required_version`, the trusted comment must name
// exactly that version (`version:<v>`). Fails with a short reason.
Result<void> verify_minisign(platform::Signature& crypto, const MinisignPublicKey& key,
                             const MinisignSignature& signature, std::string_view data,
                             const std::string* required_version);

// The version a trusted comment names, if it names exactly one.
Result<std::string> signed_version(std::string_view trusted_comment);

}  // namespace mirel::update
