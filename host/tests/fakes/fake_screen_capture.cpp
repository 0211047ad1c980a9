/*
 * Builds captures from a formula over desktop position, scaled by pixel_ratio, on monitors held in
 * a list; capture_area counts each call and runs its hook before any set failure or pixel is
 * produced.
 */
#include "fakes/fake_screen_capture.h"

#include <algorithm>

namespace mirel::platform::fake {

std::array<std::uint8_t, 4> FakeScreenCapture::pixel_at(int x, int y) {
  // Desktop (300, 5) gives R 44, G 1, B 5, A 255, since 300 is 1 * 256 + 44.
  return {static_cast<std::uint8_t>(x & 0xff), static_cast<std::uint8_t>((x >> 8) & 0xff),
          static_cast<std::uint8_t>(y & 0xff), static_cast<std::uint8_t>(255 - ((y >> 8) & 0xff))};
}

Result<CaptureMonitor> FakeScreenCapture::monitor_at(int x, int y) {
  for (const auto& m : monitors)
    if (x >= m.x && y >= m.y && x < m.x + static_cast<int>(m.width) && y < m.y + static_cast<int>(m.height)) return m;
  return fail("Not found monitor");
}

Result<RgbaImage> FakeScreenCapture::capture_area(int x, int y, std::uint32_t width, std::uint32_t height) {
  ++captures;
  if (on_capture) on_capture();
  if (capture_failure) return fail(*capture_failure);
  RgbaImage image;
  image.width = width * pixel_ratio;
  image.height = height * pixel_ratio;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (std::uint32_t row = 0; row < image.height; ++row)
    for (std::uint32_t col = 0; col < image.width; ++col) {
      // Each desktop pixel fills a ratio-by-ratio block: with ratio 2, columns 0 and 1 both read
      // x, columns 2 and 3 read x + 1.
      const auto p = pixel_at(x + static_cast<int>(col / pixel_ratio), y + static_cast<int>(row / pixel_ratio));
      std::copy(p.begin(), p.end(), image.pixels.begin() + (static_cast<std::size_t>(row) * image.width + col) * 4);
    }
  return image;
}

}  // namespace mirel::platform::fake
