#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

// Standard Base64 (`+`, `/`) with `=` padding.
std::string base64(std::span<const std::uint8_t> bytes);

// Base64url without padding (RFC 4648 section 5): `A`-`Z`, `a`-`z`, `0`-`9`, `-`, `_`.
std::string base64url(std::span<const std::uint8_t> bytes);

// Strict standard Base64: padded to a multiple of four, no white space, no bits left over.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace mirel
