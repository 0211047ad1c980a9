/*
 * Captures one application's audio on the system channel and follows it across exits and restarts.
 * resolve_app_target picks the process tree to capture from the process table and the audio
 * sessions. AppCapture::run opens an application stream on it, runs the shared capture loop, and
 * on a failure, loss or exit falls back to wait_round, which sleeps by the RetryDelay and resolves
 * again. The optional starter gets a single report, Started or an "unavailable" message; once it
 * is spent, later failures become diagnostics and status events instead.
 */
#include "audio/app_capture.h"

#include <chrono>
#include <map>
#include <set>

#include "audio/app_display_name.h"
#include "audio/ascii_case.h"
#include "audio/capture_loop.h"
#include "audio/device_selector.h"
#include "audio/retry_delay.h"

namespace mirel::audio {

std::optional<std::uint32_t> resolve_app_target(std::uint32_t pid, const std::string& exe, const ProcessTable& table,
                                                std::uint32_t own_root,
                                                const std::vector<platform::AudioSession>& sessions) {
  // The chosen pid wins outright while it still runs exe; a case-only difference such as
  // "Zoom.EXE" against "zoom.exe" still matches.
  if (const auto* entry = table.find(pid); entry && equals_ignoring_ascii_case(entry->exe, exe)) return pid;
  std::set<std::uint32_t> candidates;
  std::map<std::uint32_t, bool> marked;  // root holding a session -> one of them is active
  for (const auto& [other, entry] : table.entries()) {
    if (!equals_ignoring_ascii_case(entry.exe, exe)) continue;
    // Matching processes are grouped by their app root, and roots in this program's own tree are
    // skipped, so it never captures itself.
    const auto root = app_root_pid(other, table);
    if (root != own_root) candidates.insert(root);
  }
  // Only candidate roots holding at least one audio session are kept; a root counts as active if
  // any of its sessions is.
  for (const auto& session : sessions) {
    const auto root = app_root_pid(session.pid, table);
    if (!candidates.contains(root)) continue;
    marked[root] = marked[root] || session.active;
  }
  std::optional<std::uint32_t> best;
  bool best_active = false;
  // Example: marked {120: false, 300: true, 450: true} picks 120 first, then 300 replaces it as
  // the first active root; 450 changes nothing, so the result is 300.
  for (const auto& [root, active] : marked) {  // ascending pid: the first of equals wins
    if (!best || (active && !best_active)) {
      best = root;
      best_active = active;
    }
  }
  return best;
}

namespace {

using std::chrono::milliseconds;

class AppCapture {
 public:
  explicit AppCapture(AppCaptureJob job) : job_(std::move(job)), clock_(*job_.backend->clock) {}

  void run() {
    auto& processes = *job_.backend->processes;
    // The executable to look for: the page's name when it gave one, else the table's.
    if (job_.exe && !trim_unicode_space(*job_.exe).empty()) {
      exe_ = *job_.exe;
    } else if (const auto* entry = ProcessTable::take(processes).find(job_.pid)) {
      exe_ = entry->exe;
    }
    target_ = resolve(job_.pid);
    // With neither a running target nor a known executable there is nothing to wait for, so the
    // start fails at once.
    if (!target_ && !exe_) {
      if (job_.starter) job_.starter->send(std::string("App audio unavailable: the app isn't running."));
      return;
    }
    name_ = app_display_name(exe_.value_or(""));
    if (job_.stop->load()) return;

    while (!job_.stop->load()) {
      // No target yet but a known executable: the start is reported as succeeded and the thread
      // waits for the app to appear.
      if (!target_) {
        report_started();
        if (!wait_round()) return;
        continue;
      }
      auto stream = job_.backend->streams->open_application(*target_);
      // While the start is still awaited, an open failure ends the capture with that error; after
      // the start it is logged and retried.
      if (!stream) {
        if (job_.starter) {
          job_.starter->send("App audio unavailable: " + stream.error());
          return;
        }
        write_diagnostics(*job_.backend, "app audio didn't reopen (" + stream.error() + "); retrying");
        if (!wait_round()) return;
        continue;
      }
      delay_.reset();
      // The first open reports Active; each reopen after a loss or exit reports Restored.
      if (job_.starter) {
        report_started();
        job_.sink.status(kSystemChannel, StatusState::Active, name_);
      } else {
        job_.sink.status(kSystemChannel, StatusState::Restored, name_);
      }
      const auto end = run_capture_loop(
          {**stream, clock_, job_.sink, job_.stop, kSystemChannel, true, [&] { return has_exited(*target_); }});
      stream->reset();
      switch (end.kind) {
        case CaptureLoopEnd::Kind::Stopped:
          return;
        case CaptureLoopEnd::Kind::Lost:
          write_diagnostics(*job_.backend, "app audio stream lost (" + end.error + "); reopening");
          break;
        case CaptureLoopEnd::Kind::Changed:
          write_diagnostics(*job_.backend, name_ + " quit; waiting for it to start again");
          break;
      }
      if (!wait_round()) return;
    }
  }

 private:
  void report_started() {
    if (!job_.starter) return;
    job_.starter->send(Started{});
    // Clearing starter turns every later report into a no-op, so the page hears about the start
    // once.
    job_.starter.reset();
  }

  std::optional<std::uint32_t> resolve(std::uint32_t pid) {
    auto& processes = *job_.backend->processes;
    const auto table = ProcessTable::take(processes);
    const auto own_root = app_root_pid(processes.own_pid(), table);
    std::vector<platform::AudioSession> sessions;
    // A backend without sessions, or a failed listing, counts as no sessions, so only the pid
    // itself can still match.
    if (job_.backend->sessions)
      if (auto listed = job_.backend->sessions->list()) sessions = std::move(*listed);
    return resolve_app_target(pid, exe_.value_or(""), table, own_root, sessions);
  }

  // The watched process is gone, or its id now belongs to another program. Asked once a second
  // while capturing: reads that one process, not the whole table.
  bool has_exited(std::uint32_t pid) {
    const auto entry = job_.backend->processes->entry(pid);
    // Without a known exe, value_or makes the names always equal, so only the process's absence
    // counts as an exit.
    return !entry || !equals_ignoring_ascii_case(entry->exe, exe_.value_or(entry->exe));
  }

  // After a failure, a loss or an exit: `lost`, then sleep and look again until the app is
  // back. False when the stop flag ended the wait.
  bool wait_round() {
    job_.sink.status(kSystemChannel, StatusState::Lost, name_);
    for (;;) {
      clock_.sleep_for(delay_.take());
      if (job_.stop->load()) return false;
      // A still-running old target ends the wait; otherwise the search starts from the last
      // target, or from the page's pid if none was ever found.
      if (target_ && !has_exited(*target_)) return true;
      if (auto found = resolve(target_.value_or(job_.pid))) {
        target_ = found;
        return true;
      }
    }
  }

  AppCaptureJob job_;
  platform::Clock& clock_;
  std::optional<std::string> exe_;
  std::optional<std::uint32_t> target_;
  std::string name_;
  RetryDelay delay_;
};

}  // namespace

void run_app_capture(AppCaptureJob job) { AppCapture(std::move(job)).run(); }

}  // namespace mirel::audio
