#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"

namespace mirel {

// Encodes 8-bit RGBA pixels (rows top to bottom, 4 bytes per pixel) as a PNG file. Fails with
// the encoder's message when `rgba` does not hold width x height pixels or encoding fails.
Result<std::vector<std::uint8_t>> encode_png_rgba(int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace mirel
