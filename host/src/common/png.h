#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"

namespace mirel {

// What goes into the file: every channel, or the colours with alpha dropped.
enum class PngColor { Rgba, Rgb };

// The encoders take 8-bit RGBA pixels (rows top to bottom, 4 bytes a pixel) and fail with the
// encoder's message when `rgba` does not hold width x height pixels or encoding fails. Both are
// kept: the benchmark compares them and the tests decode each one's output with the other.
Result<std::vector<std::uint8_t>> encode_png_libpng(std::uint32_t width, std::uint32_t height,
                                                    std::span<const std::uint8_t> rgba, PngColor color);
Result<std::vector<std::uint8_t>> encode_png_spng(std::uint32_t width, std::uint32_t height,
                                                  std::span<const std::uint8_t> rgba, PngColor color);
// The same file format written with zlib alone: the encoder where those libraries are not built.
Result<std::vector<std::uint8_t>> encode_png_zlib(std::uint32_t width, std::uint32_t height,
                                                  std::span<const std::uint8_t> rgba, PngColor color);

// The encoder the program uses (the faster of the two at the same settings, see host/bench).
Result<std::vector<std::uint8_t>> encode_png(std::uint32_t width, std::uint32_t height,
                                             std::span<const std::uint8_t> rgba, PngColor color = PngColor::Rgba);

// Compression every encoder uses: a fast zlib level suits screenshots that go out at once.
inline constexpr int kPngCompressionLevel = 3;

inline Result<std::vector<std::uint8_t>> encode_png_rgba(int width, int height, std::span<const std::uint8_t> rgba) {
  if (width <= 0 || height <= 0) return fail("PNG encoding failed: the pixels do not match the size");
  return encode_png(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), rgba);
}

}  // namespace mirel
