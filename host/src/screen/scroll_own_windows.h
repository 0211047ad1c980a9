#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"
#include "platform/shell.h"

namespace mirel::screen {

// Mirel's windows out of the way of a scrolling capture, with every failure reported: the job
// must not scroll under a panel that stayed on screen, and must say so when the panel cannot
// come back. The selector is hidden too but not brought back: its page shows it again itself.
class ScrollOwnWindows {
 public:
  // Hides every visible, not minimised window; on a failure shows again what it had hidden.
  static Result<ScrollOwnWindows> hide(platform::Shell& shell);

  // Shows the hidden windows again without activating them, last hidden first; a window closed
  // or replaced meanwhile is skipped.
  Result<void> restore();

 private:
  explicit ScrollOwnWindows(platform::Shell& shell) : shell_(&shell) {}

  platform::Shell* shell_;
  // Each hidden window's label and, when it could be read, its native handle.
  std::vector<std::pair<std::string, std::optional<platform::NativeWindow>>> hidden_;
};

}  // namespace mirel::screen
