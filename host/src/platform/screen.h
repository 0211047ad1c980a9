#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"

namespace mirel::platform {

// One monitor as the capture primitive knows it: physical pixels on the virtual desktop.
struct CaptureMonitor {
  std::string name;
  int x = 0;
  int y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Rows top to bottom, 4 bytes a pixel: R, G, B, A.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// The screen-capture primitive. Failures are the primitive's own texts.
class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;

  // The monitor that contains the point; "Not found monitor" when none does.
  virtual Result<CaptureMonitor> monitor_at(int x, int y) = 0;
  // A rectangle of the virtual desktop, in physical pixels.
  virtual Result<RgbaImage> capture_area(int x, int y, std::uint32_t width, std::uint32_t height) = 0;

  Result<RgbaImage> capture(const CaptureMonitor& monitor) {
    return capture_area(monitor.x, monitor.y, monitor.width, monitor.height);
  }
};

}  // namespace mirel::platform
