#pragma once

#include <cstdint>
#include <functional>

#include "platform/screen.h"

namespace mirel::screen::testing {

// A colour that differs from row to row and from column to column, never one colour per band.
inline std::uint32_t page_colour(std::uint32_t x, std::uint32_t row) {
  std::uint32_t h = (x / 3) * 0x9e3779b1u ^ (row + 1) * 0x85ebca77u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return h & 0xffffff;
}

using PixelFn = std::function<std::uint32_t(std::uint32_t x, std::uint32_t y)>;

inline platform::RgbaImage make_image(std::uint32_t width, std::uint32_t height, const PixelFn& colour) {
  platform::RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      p[0] = c & 0xff;
      p[1] = (c >> 8) & 0xff;
      p[2] = (c >> 16) & 0xff;
      p[3] = 0xff;
    }
  return image;
}

// The page scrolled so that its row `offset` is at the top.
inline platform::RgbaImage page_view(std::uint32_t width, std::uint32_t height, std::uint32_t offset) {
  return make_image(width, height, [offset](std::uint32_t x, std::uint32_t y) { return page_colour(x, y + offset); });
}

inline std::uint32_t pixel(const platform::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
}

}  // namespace mirel::screen::testing
