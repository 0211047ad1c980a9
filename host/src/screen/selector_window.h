#pragma once

#include <functional>
#include <string>

#include "common/result.h"
#include "common/window_labels.h"
#include "platform/shell.h"

namespace mirel::screen {

// Turns capture protection of the selector on and waits until the desktop applies it.
using ProtectSelector = std::function<Result<void>()>;

// Creates the selector over the panel's monitor, protected and shown without activation; an
// existing selector is hidden, protected again and shown again instead.
Result<void> open_region_selector(platform::Shell& shell, const ProtectSelector& protect);

// Protects the selector and shows it: with `keyboard`, focused (Escape reaches it); without,
// topmost and never activated, so the application underneath keeps the keyboard.
Result<void> reveal_region_selector(platform::Shell& shell, const ProtectSelector& protect, bool keyboard);

}  // namespace mirel::screen
