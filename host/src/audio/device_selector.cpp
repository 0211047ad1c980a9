/*
 * Turns the optional device text of a capture request into a DeviceSelector. The text is trimmed
 * by decoding UTF-8 one code point at a time, so multi-byte spaces such as U+3000 are removed
 * while malformed bytes are kept. The trimmed text is then matched case-sensitively against
 * "default" and "communications".
 */
#include "audio/device_selector.h"

#include <cstddef>
#include <cstdint>

namespace mirel::audio {
namespace {

bool is_unicode_space(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Decodes the code point starting at `at`; invalid bytes decode as themselves (never spaces).
char32_t decode_at(const std::string& s, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(at);
  // The lead byte gives the sequence length: 0xxxxxxx → 1, 110xxxxx → 2, 1110xxxx → 3, 11110xxx →
  // 4; continuation bytes and 0xF8–0xFF give 0.
  std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  // A bad lead byte or a sequence cut off by the end decodes as U+FFFD with length 1; that is not
  // a space, so the byte is kept.
  if (n == 0 || at + n > s.size()) {
    length = 1;
    return 0xFFFD;
  }
  // The mask keeps the lead's payload bits: n = 2 gives 0x7F >> 2 = 0x1F, the five x bits of
  // 110xxxxx.
  char32_t c = n == 1 ? lead : lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      length = 1;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  length = n;
  return c;
}

}  // namespace

std::string trim_unicode_space(const std::string& text) {
  std::size_t begin = 0, length = 0;
  while (begin < text.size() && is_unicode_space(decode_at(text, begin, length))) begin += length;
  // Walk forward remembering where the last non-space code point ends.
  std::size_t end = begin;
  // For example, "  ab " followed by U+3000 gives begin 2 and end 4, so "ab"; the trailing
  // three-byte space is skipped as one code point.
  for (std::size_t at = begin; at < text.size(); at += length)
    if (!is_unicode_space(decode_at(text, at, length))) end = at + length;
  return text.substr(begin, end - begin);
}

DeviceSelector parse_device_selector(const std::optional<std::string>& text) {
  if (!text) return {};
  std::string trimmed = trim_unicode_space(*text);
  // Text that is only white space counts as "default".
  if (trimmed.empty() || trimmed == "default") return {};
  if (trimmed == "communications") return {DeviceSelector::Kind::Communications, {}};
  return {DeviceSelector::Kind::Device, std::move(trimmed)};
}

}  // namespace mirel::audio
