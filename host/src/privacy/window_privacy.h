#pragma once

#include <mutex>
#include <string>

#include "platform/shell.h"

namespace mirel::privacy {

// The user's privacy choice, pushed by the page.
struct WindowPrivacy {
  std::mutex mutex;
  bool shield = false;
  bool hide_from_taskbar = false;
  bool temporary_capture = false;
};

// Applies the current choice to one window; failures are swallowed (background work).
void apply_window_privacy(platform::Shell& shell, WindowPrivacy& privacy, const std::string& label);
void apply_privacy_to_all(platform::Shell& shell, WindowPrivacy& privacy);

}  // namespace mirel::privacy
