/*
 * Reads minisign public keys and signatures and checks a package against them through the injected
 * Signature primitives. Both parsers split text with lines_of and Base64-decode fixed-length
 * fields into arrays. verify_minisign then checks, in order, the key id, the signature over the
 * data, the global signature binding the trusted comment, and optionally the version that comment
 * names.
 */
#include "update/minisign.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "common/base64.h"

namespace mirel::update {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";
constexpr std::size_t kMaxComment = 1024;

// Lines split at '\n', a '\r' before it dropped; one final empty line (a trailing break) ignored.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // Only one trailing break is dropped: "a\r\nb\n" gives ["a", "b"], but "a\n\n" gives ["a", ""].
  // Empty text gives no lines.
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

std::string key_id_text(const KeyId& id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Walks the bytes from last to first with two upper-case hex digits each, so the last byte
  // prints first and 8 bytes give 16 digits.
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    out += kHex[*it >> 4];
    out += kHex[*it & 15];
  }
  return out;
}

Result<MinisignPublicKey> parse_public_key(std::string_view configured) {
  const Error invalid = fail("the configured public key isn't a minisign public key");
  // The configured value is the whole key file in Base64, and its second line is Base64 again.
  const auto file = base64_decode(configured);
  if (!file) return invalid;
  const std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
  const auto lines = lines_of(text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted)) return invalid;
  const auto raw = base64_decode(lines[1]);
  // The 42 bytes are two algorithm bytes "Ed", the 8-byte key id at offset 2, and the 32-byte key
  // at offset 10.
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') return invalid;
  MinisignPublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

Result<MinisignSignature> parse_signature(std::string_view text) {
  const Error invalid = fail("the signature isn't a minisign signature");
  const auto lines = lines_of(text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) return invalid;
  const auto raw = base64_decode(lines[1]);
  // The 74 bytes are two algorithm bytes, the 8-byte key id at offset 2, and the 64-byte signature
  // at offset 10.
  if (!raw || raw->size() != 74) return invalid;
  MinisignSignature signature;
  // A first byte other than 'E' gets the generic reason; only an unknown second byte gets the
  // algorithm reason.
  if ((*raw)[0] != 'E') return invalid;
  if ((*raw)[1] == 'D') {
    signature.prehashed = true;
  } else if ((*raw)[1] == 'd') {
    signature.prehashed = false;
  } else {
    return fail("the signature's algorithm isn't supported");
  }
  std::copy_n(raw->begin() + 2, 8, signature.key_id.begin());
  std::copy_n(raw->begin() + 10, 64, signature.signature.begin());
  signature.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  if (signature.trusted_comment.size() > kMaxComment) return invalid;
  const auto global = base64_decode(lines[3]);
  if (!global || global->size() != 64) return invalid;
  std::copy_n(global->begin(), 64, signature.global_signature.begin());
  return signature;
}

Result<std::string> signed_version(std::string_view comment) {
  std::optional<std::string> found;
  while (!comment.empty()) {
    // Splits at spaces and tabs; in "file:pkg version:2.1.0" the second token gives "2.1.0".
    const auto start = comment.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    comment.remove_prefix(start);
    const auto end = comment.find_first_of(" \t");
    const std::string_view token = comment.substr(0, end);
    if (token.starts_with("version:")) {
      if (found) return fail("the signature names more than one version");
      found = std::string(token.substr(8));
    }
    if (end == std::string_view::npos) break;
    comment.remove_prefix(end);
  }
  // A bare "version:" counts as naming no version.
  if (!found || found->empty()) return fail("the signature doesn't name the version it was made for");
  return *found;
}

Result<void> verify_minisign(platform::Signature& crypto, const MinisignPublicKey& key,
                             const MinisignSignature& signature, std::string_view data,
                             const std::string* required_version) {
  // Checked first, so a package signed with another key fails with a reason naming that key's id
  // rather than a bare mismatch.
  if (signature.key_id != key.key_id)
    return fail("the package was signed with another key (key id " + key_id_text(signature.key_id) + ")");
  bool valid = false;
  // "ED" signatures cover the 64-byte BLAKE2b-512 digest of the data; "Ed" signatures cover the
  // data itself.
  if (signature.prehashed) {
    const auto digest = crypto.blake2b_512(data);
    valid = crypto.verify_ed25519(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()),
                                  signature.signature, key.key);
  } else {
    valid = crypto.verify_ed25519(data, signature.signature, key.key);
  }
  if (!valid) return fail("the package doesn't match its signature");

  // The global signature covers the 64 signature bytes followed by the trusted comment text, so
  // the comment can't change without failing here.
  std::string global(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
  global += signature.trusted_comment;
  if (!crypto.verify_ed25519(global, signature.global_signature, key.key))
    return fail("the signature's trusted comment doesn't match it");

  // Read only after the global check, so the version comes from an authenticated comment. The
  // match is exact text, so "v2.1.0" doesn't match "2.1.0".
  if (required_version) {
    auto named = signed_version(signature.trusted_comment);
    if (!named) return fail(named.error());
    if (*named != *required_version)
      return fail("the package was signed for version " + *named + ", not " + *required_version);
  }
  return {};
}

}  // namespace mirel::update
