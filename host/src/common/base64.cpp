/*
 * Encodes bytes with either Base64 alphabet and decodes only standard padded Base64. Encoding
 * packs each three bytes into 24 bits and emits four 6-bit indexes. Decoding reverses this for
 * each four-character group and rejects any input that would not re-encode to the same text.
 */
#include "common/base64.h"

namespace mirel {

namespace {

// With `pad`, `=` fills the last group to four characters.
std::string encode(std::span<const std::uint8_t> bytes, const char (&alphabet)[65], bool pad) {
  std::string text;
  // This is the padded length; unpadded output can be up to two characters shorter.
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Bytes 0x4D 0x61 0x6E give n = 0x4D616E, which splits into the indexes 19, 22, 5 and 46.
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    text += alphabet[(n >> 18) & 63];
    text += alphabet[(n >> 12) & 63];
    text += alphabet[(n >> 6) & 63];
    text += alphabet[n & 63];
  }
  // One leftover byte emits two characters plus "==", and two leftover bytes emit three plus "=".
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t n = bytes[i] << 16;
    if (rest == 2) n |= bytes[i + 1] << 8;
    text += alphabet[(n >> 18) & 63];
    text += alphabet[(n >> 12) & 63];
    if (rest == 2) text += alphabet[(n >> 6) & 63];
    if (pad) text += rest == 2 ? "=" : "==";
  }
  return text;
}

}  // namespace

std::string base64(std::span<const std::uint8_t> bytes) {
  return encode(bytes, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", true);
}

std::string base64url(std::span<const std::uint8_t> bytes) {
  return encode(bytes, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", false);
}

namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // `=` is counted only in the last group; elsewhere sextet returns -1 for it and decoding
    // fails.
    const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    // A group like "ab=c" is rejected, since padding may only close a group.
    if (padding == 1 && text[i + 2] == '=') return std::nullopt;
    int v[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4 - padding; ++k)
      if ((v[k] = sextet(text[i + k])) < 0) return std::nullopt;
    const std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    // "QQ==" gives n = 0x410000, so one byte 0x41 is kept. "QR==" gives low bits 0x1000 and fails
    // the check below.
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
    // Canonical form only: the bits a padded quantum drops must be zero.
    if ((padding == 1 && (n & 0xFF) != 0) || (padding == 2 && (n & 0xFFFF) != 0)) return std::nullopt;
  }
  return out;
}

}  // namespace mirel
