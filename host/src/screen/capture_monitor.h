#pragma once

#include <string>

#include "common/result.h"
#include "platform/screen.h"
#include "platform/shell.h"

namespace mirel::screen {

// The capture primitive's monitor for the one that holds a window, with that monitor's origin
// and width as the shell reports them (physical pixels).
struct MonitorForWindow {
  platform::CaptureMonitor capture;
  int x = 0;
  int y = 0;
  std::uint32_t width = 0;
};

Result<MonitorForWindow> capture_monitor_for(const platform::Shell& shell, platform::ScreenCapture& screen,
                                             const std::string& label);

}  // namespace mirel::screen
