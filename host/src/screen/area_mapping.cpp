/*
 * Maps a selection in logical pixels onto a captured monitor image. Each edge is offset by the
 * window's position on the monitor, scaled from logical to physical pixels, scaled by the
 * image-to-monitor ratio, then rounded and clamped on its own.
 */
#include "screen/area_mapping.h"

#include <cmath>

namespace mirel::screen {

namespace {

// Rounded half away from zero, then held inside [0, limit]; anything not a number counts as 0.
double edge(double value, std::uint32_t limit) {
  const double rounded = std::round(value);
  // The test !(rounded > 0) also catches NaN, which compares false with everything.
  if (!(rounded > 0)) return 0;
  return rounded > limit ? limit : rounded;
}

}  // namespace

double capture_ratio(std::uint32_t image_width, std::uint32_t monitor_width) {
  // For example, a 3840-pixel image of a monitor 1920 wide gives 2.0.
  return monitor_width == 0 ? 1.0 : static_cast<double>(image_width) / monitor_width;
}

std::optional<PixelRect> area_to_image_rect(const CaptureArea& area, PixelPoint window, PixelPoint monitor,
                                            double scale, double ratio, std::uint32_t image_width,
                                            std::uint32_t image_height) {
  const double dx = static_cast<double>(window.x) - monitor.x;
  const double dy = static_cast<double>(window.y) - monitor.y;
  // Example: window at (100, 0) on a monitor at (0, 0), scale 1.5, ratio 1, area x 10 and width
  // 20. Then left = round(100 + 15) = 115, right = round(100 + 45) = 145, and the width is 30.
  const double left = edge((dx + area.x * scale) * ratio, image_width);
  const double right = edge((dx + (area.x + area.width) * scale) * ratio, image_width);
  const double top = edge((dy + area.y * scale) * ratio, image_height);
  const double bottom = edge((dy + (area.y + area.height) * scale) * ratio, image_height);
  // Edges are clamped first, so a selection lying wholly off one side collapses to zero width and
  // is rejected here.
  if (right - left < 1 || bottom - top < 1) return std::nullopt;
  return PixelRect{static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top),
                   static_cast<std::uint32_t>(right - left), static_cast<std::uint32_t>(bottom - top)};
}

}  // namespace mirel::screen
