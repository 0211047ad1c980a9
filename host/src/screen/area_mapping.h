#pragma once

#include <cstdint>
#include <optional>

namespace mirel::screen {

// A selection in the selector's logical (CSS) pixels, relative to its client area.
struct CaptureArea {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

struct PixelRect {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PixelRect&) const = default;
};

struct PixelPoint {
  int x = 0;
  int y = 0;
};

// Captured image width over the shell's monitor width; 1 when the monitor reports no width.
double capture_ratio(std::uint32_t image_width, std::uint32_t monitor_width);

// Maps a selection to pixels of the captured monitor image. `window` is the selector's client
// origin and `monitor` the monitor's origin, both physical. Nullopt when nothing of the
// selection lies on the image.
std::optional<PixelRect> area_to_image_rect(const CaptureArea& area, PixelPoint window, PixelPoint monitor,
                                            double scale, double ratio, std::uint32_t image_width,
                                            std::uint32_t image_height);

}  // namespace mirel::screen
