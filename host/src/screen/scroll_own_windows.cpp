/*
 * Hides Mirel's windows for a scrolling capture and brings them back afterwards. hide records each
 * window it hid along with its native handle. restore walks that list in reverse and shows each
 * window again without activating it, then clears the list, so a second restore shows nothing.
 */
#include "screen/scroll_own_windows.h"

#include "screen/selector_window.h"

namespace mirel::screen {

Result<ScrollOwnWindows> ScrollOwnWindows::hide(platform::Shell& shell) {
  ScrollOwnWindows windows(shell);
  for (const auto& label : shell.window_labels()) {
    auto flags = shell.flags(label);
    // Windows whose flags cannot be read, hidden ones and minimised ones are left alone.
    if (!flags || !flags->visible || flags->minimized) continue;
    auto native = shell.native_window(label);
    if (auto hidden = shell.hide(label); !hidden) {
      (void)windows.restore();
      return fail("Could not move Mirel out of the capture: " + hidden.error());
    }
    // The selector is hidden but not recorded, so restore leaves it hidden.
    if (label != kSelectorLabel) windows.hidden_.emplace_back(label, native ? std::optional(*native) : std::nullopt);
    auto after = shell.flags(label);
    // A hide call that succeeded but left the window visible also counts as a failure.
    if (after && after->visible) {
      (void)windows.restore();
      return fail("Mirel could not hide a capture window. Try the screenshot again.");
    }
  }
  return windows;
}

Result<void> ScrollOwnWindows::restore() {
  Result<void> outcome;
  for (auto window = hidden_.rbegin(); window != hidden_.rend(); ++window) {
    const auto& [label, native] = *window;
    if (!shell_->has_window(label)) continue;
    // A window of that label made anew meanwhile is not the one hidden.
    auto now = shell_->native_window(label);
    // A window is skipped only when both handles are known and they differ; a window whose handle
    // was unknown is shown anyway.
    if (native && now && *now != *native) continue;
    // Only the first show failure is kept, and the remaining windows are still shown.
    if (auto shown = shell_->show_without_activation(label); !shown && outcome)
      outcome = fail("Could not restore Mirel's panel. Open Mirel from its tray icon: " + shown.error());
  }
  hidden_.clear();
  return outcome;
}

}  // namespace mirel::screen
