/*
 * Keeps the user's privacy choice in a shared, mutex-guarded WindowPrivacy and applies it to the
 * shell's windows. An update holds the lock for its whole apply pass and marks the state poisoned
 * if that pass throws. Background passes copy the flags under the lock and skip a poisoned state.
 * Each pass sets capture protection per window and taskbar visibility through the shell; the
 * status then re-reads every window's mode.
 */
#include "privacy/window_privacy.h"

#include <algorithm>
#include <optional>

#include "privacy/capture_protection.h"

namespace mirel::privacy {

namespace {

std::optional<PrivacyFlags> copy_flags(WindowPrivacy& state) {
  // A background pass copies the flags under the lock and works on a consistent set, without
  // holding the mutex during the system calls that follow.
  std::lock_guard lock(state.mutex);
  // Poisoned gives nullopt, and the caller then does nothing.
  if (state.poisoned) return std::nullopt;
  return state.flags;
}

Json build_status(const PrivacyTargets& targets, const PrivacyFlags& flags) {
  auto labels = targets.shell.window_labels();
  // Sorted, so the status lists windows in a stable order whatever order the shell returns.
  std::sort(labels.begin(), labels.end());
  Json windows = Json::array();
  for (const auto& label : labels) {
    // A failed read still gives an entry with a null mode and the error text, so one bad window
    // does not hide the others.
    auto mode = read_capture_mode(targets.protection, label);
    windows.push_back(Json{{"label", label},
                           {"requested", effective_protection(flags, label)},
                           {"mode", mode ? Json(capture_mode_json(*mode)) : Json(nullptr)},
                           {"error", mode ? Json(nullptr) : Json(mode.error())}});
  }
  return Json{{"platform", targets.protection.platform()},
              {"temporaryCapture", flags.temporary_capture},
              {"windows", std::move(windows)}};
}

Result<Json> apply_and_report(const PrivacyTargets& targets, const PrivacyFlags& flags) {
  std::vector<std::string> lines;
  // Every window is tried even after a failure; errors are collected rather than returned early.
  for (const auto& label : targets.shell.window_labels()) {
    if (auto set = set_capture_protection(targets.protection, label, effective_protection(flags, label)); !set)
      lines.push_back(label + ": " + set.error());
    // The selector's taskbar visibility is never changed here; it only gets capture protection.
    if (label == kSelectorLabel) continue;
    if (auto skip = targets.shell.set_skip_taskbar(label, flags.hide_from_taskbar); !skip)
      lines.push_back(label + ": Could not update taskbar visibility: " + skip.error());
  }
  // Joined as "a: ...; b: ...". The flush and the status are skipped when any window failed.
  if (!lines.empty()) {
    std::string message = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) message += "; " + lines[i];
    return fail(std::move(message));
  }
  // Flushed once after all writes, so the compositor applies every change before the status
  // re-reads the modes.
  if (auto flushed = targets.protection.flush(); !flushed)
    return fail("Windows could not finish applying capture protection: " + flushed.error());
  return build_status(targets, flags);
}

}  // namespace

bool effective_protection(const PrivacyFlags& flags, const std::string& label) {
  // The selector is protected whatever the flags hold.
  return label == kSelectorLabel || flags.shield || flags.temporary_capture;
}

void apply_window_privacy(const PrivacyTargets& targets, const std::string& label) {
  const auto flags = copy_flags(targets.state);
  // A poisoned state leaves the window as it is.
  if (!flags) return;
  (void)set_capture_protection(targets.protection, label, flags->shield || flags->temporary_capture);
  (void)targets.shell.set_skip_taskbar(label, flags->hide_from_taskbar);
}

void protect_selector(const PrivacyTargets& targets) {
  // The selector is hidden whenever set_capture_protection fails, including when the read-back is
  // not Excluded.
  if (!set_capture_protection(targets.protection, kSelectorLabel, true)) (void)targets.shell.hide(kSelectorLabel);
}

void apply_privacy_to_all(const PrivacyTargets& targets) {
  // The selector goes through protect_selector, so a failure hides it; other windows just get the
  // current flags.
  for (const auto& label : targets.shell.window_labels())
    label == kSelectorLabel ? protect_selector(targets) : apply_window_privacy(targets, label);
}

Result<Json> set_window_privacy(const PrivacyTargets& targets, bool shield, bool hide_from_taskbar) {
  // The lock is held through apply_and_report, so a background pass cannot copy the flags until
  // this update has finished.
  std::lock_guard lock(targets.state.mutex);
  if (targets.state.poisoned) return fail("Window privacy could not be updated");
  // The new choice stays even when applying it fails.
  targets.state.flags.shield = shield;
  targets.state.flags.hide_from_taskbar = hide_from_taskbar;
  try {
    return apply_and_report(targets, targets.state.flags);
  } catch (...) {
    // The lock_guard releases the mutex during unwinding, so the flag is what keeps later updates
    // and background passes off a state whose apply pass did not complete.
    targets.state.poisoned = true;
    throw;
  }
}

Json privacy_status(const PrivacyTargets& targets) {
  // A poisoned state still reports what it holds.
  PrivacyFlags flags;
  {
    std::lock_guard lock(targets.state.mutex);
    // The flags are copied and the lock released before build_status, so the per-window system
    // reads do not block updates.
    flags = targets.state.flags;
  }
  return build_status(targets, flags);
}

}  // namespace mirel::privacy
