#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace mirel::testing_png {

// A PNG file read back as 8-bit RGBA, by each library; nullopt when it does not decode.
std::optional<platform::RgbaImage> decode_with_libpng(std::span<const std::uint8_t> file);
std::optional<platform::RgbaImage> decode_with_spng(std::span<const std::uint8_t> file);
// With zlib alone (every filter type, 8-bit RGB and RGBA only): the decoder of the Windows build.
std::optional<platform::RgbaImage> decode_with_zlib(std::span<const std::uint8_t> file);
// The decoder the platform's tests read the program's output with.
std::optional<platform::RgbaImage> decode_png(std::span<const std::uint8_t> file);
// The colour type byte of the header (2 = RGB, 6 = RGBA).
int png_color_type(std::span<const std::uint8_t> file);
std::vector<std::uint8_t> from_base64(const std::string& text);

}  // namespace mirel::testing_png
