#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "common/result.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "screen/area_mapping.h"
#include "screen/scroll_target.h"

namespace mirel::screen {

// What one scrolling capture works on, prepared by the command.
struct ScrollJobInput {
  PixelRect crop;          // in pixels of the captured monitor image
  ScreenArea area;         // the same area on the screen
  bool unit_ratio = true;  // captured pixels are screen pixels: capture only the area
};

struct ScrollEnvironment {
  platform::Shell& shell;
  platform::ScreenCapture& capture;
  platform::Desktop& desktop;
  platform::Clock& clock;
  // One scrolling capture at a time, process-wide.
  std::atomic<bool>& busy;
};

struct ScrollOutcome {
  platform::RgbaImage image;
  std::uint32_t screens = 1;
  std::string stop;
  std::string detail;
};

// Scrolls the window under the area step by step, captures each step and joins the screens;
// puts the page, the pointer and Mirel's windows back as they were. Blocks for the whole job.
Result<ScrollOutcome> run_scroll_job(ScrollEnvironment& environment, const ScrollJobInput& input);

}  // namespace mirel::screen
