/*
 * Encodes the joined scrolling image as an RGB PNG and cuts rows off the bottom until the file
 * fits kScrollPngLimit, reporting whether anything was cut.
 */
#include "screen/scroll_png_limit.h"

#include <algorithm>
#include <cmath>

#include "common/png.h"

namespace mirel::screen {

Result<LimitedPng> encode_within_limit(platform::RgbaImage image, const RgbPngEncoder& encoder) {
  // A supplied encoder replaces the built-in RGB encoder.
  const auto encode = [&](const platform::RgbaImage& rgba) {
    return encoder ? encoder(rgba) : encode_png(rgba.width, rgba.height, rgba.pixels, PngColor::Rgb);
  };
  auto png = encode(image);
  if (!png) return fail(png.error());
  LimitedPng result;
  while (png->size() > kScrollPngLimit && image.height >= 65) {
    // The height shrinks in proportion to the overshoot, with a 5 % margin: 10000 rows with a PNG
    // twice the limit give 10000 × 0.5 × 0.95 = 4750. The result is never below 64 rows or taller
    // than before, and the loop stops below 65 rows even if the file is still too large.
    const double scaled = std::floor(static_cast<double>(image.height) * static_cast<double>(kScrollPngLimit) /
                                     static_cast<double>(png->size()) * 0.95);
    const auto height = static_cast<std::uint32_t>(std::max(scaled, 64.0));
    image.height = std::min(height, image.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    result.cut = true;
    png = encode(image);
    if (!png) return fail(png.error());
  }
  result.png = std::move(*png);
  result.width = image.width;
  result.height = image.height;
  return result;
}

}  // namespace mirel::screen
