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

// Strict standard Base64: padded to a multiple of four, no white space, no bits left over.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace mirel
