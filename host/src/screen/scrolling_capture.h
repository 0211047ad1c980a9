#pragma once

#include "common/result.h"
#include "platform/shell.h"
#include "screen/area_mapping.h"
#include "screen/screenshot_result.h"
#include "screen/still_capture.h"

namespace mirel::screen {

// Whether the backend can scroll what it captures: the desktop takes synthetic pointer and wheel
// input (X11 and Windows can; a Wayland session gives an application neither).
bool can_capture_scrolling(const ScreenBackend& backend);

// The selection scrolled through and joined into one tall picture; blocks for the whole job.
Result<ScreenshotResult> capture_scrolling(platform::Shell& shell, const ScreenBackend& backend,
                                           const CaptureArea& area);

}  // namespace mirel::screen
