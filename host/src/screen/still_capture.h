#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "common/result.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "screen/area_mapping.h"
#include "screen/screenshot_result.h"

namespace mirel::screen {

// What the still captures need besides the shell.
struct ScreenBackend {
  std::shared_ptr<platform::ScreenCapture> capture;
  std::shared_ptr<platform::Clock> clock;
  // Without capture exclusion (X11), Mirel's windows are hidden from a capture of the selection
  // and given this long to leave the screen.
  bool hide_own_windows = false;
  std::chrono::milliseconds settle{150};
  // The scrolling capture's pointer and wheel, and its one-job-at-a-time flag.
  std::shared_ptr<platform::Desktop> desktop;
  std::shared_ptr<std::atomic<bool>> scroll_busy = std::make_shared<std::atomic<bool>>(false);
};

// The whole monitor of the panel.
Result<ScreenshotResult> capture_screen(platform::Shell& shell, const ScreenBackend& backend);
// The selection the user made in the selector.
Result<ScreenshotResult> capture_region(platform::Shell& shell, const ScreenBackend& backend, const CaptureArea& area);

}  // namespace mirel::screen
