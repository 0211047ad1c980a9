#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace mirel::platform::fake {

// Monitors in memory. Each captured pixel encodes its desktop position (R, G = x low and high
// byte, B = y low byte, A = 255 except at y's high byte), so a test can tell where a crop came
// from. `pixel_ratio` makes captures larger than the monitor, as a scaled desktop can.
class FakeScreenCapture final : public ScreenCapture {
 public:
  std::vector<CaptureMonitor> monitors{{"Fake", 0, 0, 1920, 1080}};
  std::uint32_t pixel_ratio = 1;
  std::optional<std::string> capture_failure;
  // Runs at each capture, before the pixels are made (tests look at the desktop then).
  std::function<void()> on_capture;
  int captures = 0;

  Result<CaptureMonitor> monitor_at(int x, int y) override;
  Result<RgbaImage> capture_area(int x, int y, std::uint32_t width, std::uint32_t height) override;

  // The pixel a capture shows at a physical desktop position.
  static std::array<std::uint8_t, 4> pixel_at(int x, int y);
};

}  // namespace mirel::platform::fake
