#include "account/utf8.h"

#include <cstdint>

namespace mirel::account {

namespace {

struct Scan {
  bool valid;          // a whole, well-formed sequence starts here
  std::size_t length;  // its length, or how many bytes one replacement character swallows
};

// Overlong forms, surrogates and code points above U+10FFFF are invalid. An invalid sequence
// swallows its longest well-formed prefix (the WHATWG and Unicode "maximal subpart" rule).
Scan scan(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return {true, 1};
  std::size_t expected;
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    expected = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    expected = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    expected = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {false, 1};
  }
  std::size_t seen = 1;
  while (seen < expected && at + seen < s.size()) {
    const std::uint8_t next = byte(at + seen);
    const bool fits = seen == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
    if (!fits) break;
    ++seen;
  }
  return {seen == expected, seen};
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Scan s = scan(bytes, at);
    if (s.valid)
      out.append(bytes.substr(at, s.length));
    else
      out += "\xEF\xBF\xBD";
    at += s.length;
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const Scan s = scan(bytes, at);
    if (!s.valid) return false;
    at += s.length;
  }
  return true;
}

std::optional<std::size_t> utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Scan s = scan(text, at);
    if (!s.valid) return std::nullopt;
    units += s.length == 4 ? 2 : 1;
    at += s.length;
  }
  return units;
}

}  // namespace mirel::account
