#pragma once

#include <mutex>
#include <string>

#include "common/json.h"
#include "common/result.h"
#include "common/window_labels.h"
#include "platform/capture_protection.h"
#include "platform/shell.h"

namespace mirel::privacy {

struct PrivacyFlags {
  bool shield = false;
  bool hide_from_taskbar = false;
  bool temporary_capture = false;  // carried and reported; nothing sets it yet
};

// The user's privacy choice, pushed by the page; the host does not keep it across runs.
struct WindowPrivacy {
  std::mutex mutex;
  PrivacyFlags flags;
  // An update threw while holding the lock: later updates refuse, background passes skip.
  bool poisoned = false;
};

// Effective protection: always on for the selector, else on when the shield or a temporary
// capture asks for it.
bool effective_protection(const PrivacyFlags& flags, const std::string& label);

// What the privacy passes work on.
struct PrivacyTargets {
  platform::Shell& shell;
  platform::CaptureProtection& protection;
  WindowPrivacy& state;
};

// Applies the current choice to one non-selector window; failures are dropped (background work).
void apply_window_privacy(const PrivacyTargets& targets, const std::string& label);

// Protects the selector; a selector that stays capturable is hidden. Failures are dropped.
void protect_selector(const PrivacyTargets& targets);

// The pass of the setup hook and the reassertion thread: every open window; a selector that
// cannot be protected is hidden.
void apply_privacy_to_all(const PrivacyTargets& targets);

// Stores the choice, applies it to every window and answers `PrivacyStatus`, or every window's
// failure joined by "; ". Runs on the main thread.
Result<Json> set_window_privacy(const PrivacyTargets& targets, bool shield, bool hide_from_taskbar);

// `PrivacyStatus` as it stands; changes nothing.
Json privacy_status(const PrivacyTargets& targets);

}  // namespace mirel::privacy
