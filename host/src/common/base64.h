#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace mirel {

// Standard Base64 (`+`, `/`) with `=` padding.
std::string base64(std::span<const std::uint8_t> bytes);

}  // namespace mirel
