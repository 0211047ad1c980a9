#pragma once

#include <vector>

#include "platform/screen.h"

namespace mirel::platform::windows {

// Monitors and screen pixels through GDI: EnumDisplayMonitors / MonitorFromPoint for monitors,
// BitBlt from the screen's device context into a compatible bitmap, read back with GetDIBits.
// Every call runs per-monitor DPI aware, so coordinates and images are physical pixels.
// Stateless: any thread may call at any time.
class GdiScreenCapture final : public ScreenCapture {
 public:
  Result<CaptureMonitor> monitor_at(int x, int y) override;
  Result<RgbaImage> capture_area(int x, int y, std::uint32_t width, std::uint32_t height) override;

  // Every monitor of the desktop, in the system's order.
  std::vector<CaptureMonitor> monitors();
};

}  // namespace mirel::platform::windows
