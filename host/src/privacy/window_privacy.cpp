#include "privacy/window_privacy.h"

namespace mirel::privacy {

void apply_window_privacy(platform::Shell& shell, WindowPrivacy& privacy, const std::string& label) {
  bool hide = false;
  {
    std::lock_guard lock(privacy.mutex);
    hide = privacy.hide_from_taskbar;
  }
  // The selector is never in the taskbar; the panel follows the user's choice.
  if (label == "main") (void)shell.set_skip_taskbar(label, hide);
}

void apply_privacy_to_all(platform::Shell& shell, WindowPrivacy& privacy) {
  for (const auto& label : shell.window_labels()) apply_window_privacy(shell, privacy, label);
}

}  // namespace mirel::privacy
