#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/shell.h"

namespace mirel::screen {

// On a desktop without capture exclusion, Mirel's own windows leave the screen while it is
// captured: the visible ones are hidden, the window system gets time to repaint what they
// covered, and they come back afterwards without taking the focus.
class OwnWindowsHidden {
 public:
  OwnWindowsHidden(platform::Shell& shell, platform::Clock& clock, const std::vector<std::string>& labels,
                   std::chrono::milliseconds settle);
  ~OwnWindowsHidden();
  OwnWindowsHidden(const OwnWindowsHidden&) = delete;
  OwnWindowsHidden& operator=(const OwnWindowsHidden&) = delete;

 private:
  platform::Shell& shell_;
  std::vector<std::string> hidden_;
};

}  // namespace mirel::screen
