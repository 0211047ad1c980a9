#include "screen/own_windows.h"

namespace mirel::screen {

OwnWindowsHidden::OwnWindowsHidden(platform::Shell& shell, platform::Clock& clock,
                                   const std::vector<std::string>& labels, std::chrono::milliseconds settle)
    : shell_(shell) {
  for (const auto& label : labels) {
    auto flags = shell.flags(label);
    if (flags && flags->visible && !flags->minimized && shell.hide(label)) hidden_.push_back(label);
  }
  if (!hidden_.empty()) clock.sleep_for(settle);
}

OwnWindowsHidden::~OwnWindowsHidden() {
  // Background work: a window that cannot come back (closed meanwhile) is left alone. In the
  // reverse order, so the first (the selector) ends on top again.
  for (auto label = hidden_.rbegin(); label != hidden_.rend(); ++label) (void)shell_.show_without_activation(*label);
}

}  // namespace mirel::screen
