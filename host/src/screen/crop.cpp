/*
 * Copies a sub-rectangle of a tightly packed RGBA image row by row, after clamping the rectangle
 * so every read stays inside the source.
 */
#include "screen/crop.h"

#include <algorithm>
#include <cstring>

namespace mirel::screen {

platform::RgbaImage crop_rgba(const platform::RgbaImage& image, const PixelRect& rect) {
  platform::RgbaImage out;
  if (image.width == 0 || image.height == 0) return out;
  // The origin is clamped to the last pixel, so a rectangle that starts past the edge still yields
  // the last column or row.
  const std::uint32_t x0 = std::min(rect.x, image.width - 1);
  const std::uint32_t y0 = std::min(rect.y, image.height - 1);
  // At least 1: for example, a rect of width 0 at x 5 in a 10-wide image copies one column.
  out.width = std::max<std::uint32_t>(1, std::min(rect.width, image.width - x0));
  out.height = std::max<std::uint32_t>(1, std::min(rect.height, image.height - y0));
  const std::size_t row_bytes = static_cast<std::size_t>(out.width) * 4;
  out.pixels.resize(row_bytes * out.height);
  for (std::uint32_t row = 0; row < out.height; ++row) {
    // Byte offset of the row's first source pixel: 4 bytes per pixel, with no row padding.
    const std::size_t from = (static_cast<std::size_t>(y0 + row) * image.width + x0) * 4;
    std::memcpy(out.pixels.data() + row * row_bytes, image.pixels.data() + from, row_bytes);
  }
  return out;
}

}  // namespace mirel::screen
