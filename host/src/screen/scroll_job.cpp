/*
 * Runs one scrolling screenshot from start to end. run_scroll_job claims the process-wide busy
 * flag, hides Mirel's windows and runs a ScrollJob, restoring the windows on every path. The job
 * finds the monitor and the window under the area and captures a first screen to seed the
 * Stitcher. It then repeats steps of sending notches, waiting for the screen to settle and letting
 * the stitcher classify the new screen. Every notch sent is recorded, so that undo can scroll the
 * page back before the joined image is cut to a height limit and returned.
 */
#include "screen/scroll_job.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "screen/crop.h"
#include "screen/row_signatures.h"
#include "screen/scroll_own_windows.h"
#include "screen/stitcher.h"

namespace mirel::screen {

namespace {

using namespace std::chrono_literals;
using platform::WheelMethod;

// kMaxSteps caps the number of steps per job, and kMaxNotches caps the notches sent in one step.
constexpr int kMaxSteps = 40;
constexpr int kMaxNotches = 12;

const char* method_name(WheelMethod method) { return method == WheelMethod::Wheel ? "wheel" : "message"; }

// The flag is cleared in the destructor, so every return and every exception frees the job slot.
struct BusyFlag {
  std::atomic<bool>& busy;
  ~BusyFlag() { busy.store(false); }
};

// A screen with its row fingerprints, computed once.
struct Screen {
  platform::RgbaImage image;
  Signatures rows;
};

// Why the steps ended; a failure ends the job instead.
struct StepsEnd {
  std::string stop;
};

class ScrollJob {
 public:
  ScrollJob(ScrollEnvironment& environment, const ScrollJobInput& input)
      : env_(environment), input_(input), desktop_(environment.desktop) {}

  // Everything after Mirel's windows are hidden; `first_captured` tells whether a screen was.
  Result<ScrollOutcome> run(bool& first_captured) {
    env_.clock.sleep_for(150ms);
    const ScreenArea& area = input_.area;
    // The monitor is the one that holds the centre of the area.
    auto monitor = env_.capture.monitor_at(area.left + area.width / 2, area.top + area.height / 2);
    if (!monitor) return fail("Screen capture unavailable: " + monitor.error());
    monitor_ = *monitor;

    auto point = desktop_.scroll_point(area);
    // With no point or no target, the job still returns one plain screen with stop "blocked"
    // instead of failing.
    if (!point) return single_screen("an Mirel window covers the area", first_captured);
    pointer_before_ = env_.desktop.pointer();
    auto target = desktop_.target_at(area, *point);
    if (!target) return single_screen("no window to scroll under the area", first_captured);
    target_ = *target;

    if (auto moved = env_.desktop.move_pointer(target_.point); !moved)
      return fail("Couldn't point at the area: " + moved.error());
    env_.clock.sleep_for(60ms);
    auto first = capture_screen();
    if (!first) return fail(first.error());
    first_captured = true;
    // The width is raised to at least 1 so that the division cannot be by zero. The limit keeps
    // about 12 million pixels and at most 12000 rows: a width of 2000 gives 6000 rows.
    const std::uint32_t width = std::max<std::uint32_t>(first->image.width, 1);
    height_limit_ = std::min<std::uint32_t>(12'000'000 / width, 12'000);
    previous_ = *first;
    stitcher_.emplace(std::move(first->image), std::move(first->rows));

    routing_ = env_.desktop.wheel_routing();
    parts_.push_back("wheel routing " + (routing_ ? std::to_string(*routing_) : std::string("unknown")));
    parts_.push_back(bring_to_front());
    method_ = desktop_.wheel_reaches(target_, routing_) ? WheelMethod::Wheel : WheelMethod::Message;

    // Once scrolling has begun, the page is scrolled back whatever ends the steps.
    Result<StepsEnd> end = fail("");
    try {
      end = steps();
    } catch (...) {
      undo();
      throw;
    }
    undo();
    if (!end) return fail(end.error());
    return finish(end->stop);
  }

 private:
  Result<ScrollOutcome> single_screen(const std::string& detail, bool& first_captured) {
    auto screen = capture_screen();
    if (!screen) return fail(screen.error());
    first_captured = true;
    return ScrollOutcome{std::move(screen->image), 1, "blocked", detail};
  }

  Result<Screen> capture_screen() {
    Result<platform::RgbaImage> image = fail("");
    // With unit_ratio only the area is captured, offset by the monitor origin. Otherwise the whole
    // monitor is captured and then cropped.
    if (input_.unit_ratio) {
      image = env_.capture.capture_area(monitor_.x + static_cast<int>(input_.crop.x),
                                        monitor_.y + static_cast<int>(input_.crop.y), input_.crop.width,
                                        input_.crop.height);
    } else {
      image = env_.capture.capture(monitor_);
      if (image) image = crop_rgba(*image, input_.crop);
    }
    if (!image) return fail("Screenshot failed: " + image.error());
    Signatures rows = row_signatures(*image);
    return Screen{std::move(*image), std::move(rows)};
  }

  std::string bring_to_front() {
    platform::Desktop& desktop = env_.desktop;
    // Returns a phrase for the detail text. The window is brought forward only when its root is
    // not already in front.
    if (desktop.root_of(desktop.foreground()) == target_.root) return "window active";
    desktop.bring_to_front(target_.root);
    env_.clock.sleep_for(150ms);
    return desktop.root_of(desktop.foreground()) == target_.root ? "window brought to front"
                                                                 : "window could not be brought to front";
  }

  void add_trace_part(const std::string& suffix = "") {
    parts_.push_back(std::string(method_name(method_)) + " " + trace_ + suffix);
    trace_.clear();
  }

  StepsEnd blocked(const std::string& reason) {
    add_trace_part(" stopped: " + reason);
    return {"blocked"};
  }

  // Sends this step's notches; the reason when a guard or the system stopped it.
  std::optional<std::string> send_notches() {
    // Guards are checked before each notch, with a 12 ms pause between notches. A notch is
    // recorded only after its send succeeded, and notches of the same method are merged: 3 wheel
    // then 2 message gives {(Wheel, 3), (Message, 2)}.
    for (int notch = 0; notch < notches_; ++notch) {
      if (notch > 0) env_.clock.sleep_for(12ms);
      if (auto reason = desktop_.guards(target_, method_, routing_)) return reason;
      if (!env_.desktop.send_wheel(method_, target_.window, target_.point, true)) return "Windows refused the input";
      if (!runs_.empty() && runs_.back().first == method_)
        ++runs_.back().second;
      else
        runs_.emplace_back(method_, 1);
    }
    return std::nullopt;
  }

  // Captures until the screen holds still for 400 ms, or 1.5 s have passed.
  Result<Screen> settled_screen() {
    env_.clock.sleep_for(80ms);
    const auto noted = env_.clock.now();
    auto last = capture_screen();
    if (!last) return last;
    for (;;) {
      env_.clock.sleep_for(45ms);
      auto next = capture_screen();
      if (!next) return next;
      const auto waited = env_.clock.now() - noted;
      // The screen counts as settled once 400 ms have passed since the first capture and two
      // consecutive captures are equal. Past 1500 ms the latest capture is used whatever it shows.
      if ((waited >= 400ms && screens_equal(last->image, last->rows, next->image, next->rows)) || waited > 1500ms)
        return next;
      last = std::move(next);
    }
  }

  Result<StepsEnd> steps() {
    for (int step = 1; step <= kMaxSteps; ++step) {
      if (!desktop_.pointer_check(target_)) return StepsEnd{"mouse"};
      if (auto reason = desktop_.target_check(target_)) return blocked(*reason);
      if (auto reason = send_notches()) return blocked(*reason);
      auto screen = settled_screen();
      if (!screen) return fail(screen.error());

      std::optional<int> expected;
      // The expected shift is notches times the learned pixels per notch. Before the first move
      // there is no expectation.
      if (pixels_per_notch_) expected = notches_ * *pixels_per_notch_;
      const StepOutcome outcome = stitcher_->classify(screen->image, screen->rows, expected);
      // This is used only to pick the trace letter for a still step: S when the whole screen is
      // unchanged, C otherwise.
      const bool whole_equal = screens_equal(previous_.image, previous_.rows, screen->image, screen->rows);
      previous_ = std::move(*screen);

      if (outcome.kind == StepKind::Lost) {
        trace_ += 'L';
        return StepsEnd{"lost"};
      }
      if (outcome.kind == StepKind::Still) {
        trace_ += whole_equal ? 'S' : 'C';
        // The first still step retries with a single notch. A second still step in a row ends the
        // job once there are two or more screens or the method was already switched; otherwise the
        // method is switched once and the count starts over.
        if (!still_once_) {
          still_once_ = true;
          notches_ = 1;
        } else {
          const char* end = stitcher_->screens() < 2 ? "unchanged" : "end";
          if (stitcher_->screens() >= 2 || switched_) return StepsEnd{end};
          // Switching back to the wheel happens only when the wheel reaches the target.
          if (method_ == WheelMethod::Message && !desktop_.wheel_reaches(target_, routing_)) return StepsEnd{end};
          add_trace_part();
          method_ = method_ == WheelMethod::Wheel ? WheelMethod::Message : WheelMethod::Wheel;
          switched_ = true;
          still_once_ = false;
          notches_ = 1;
          if (step == kMaxSteps) return StepsEnd{"end"};
          continue;
        }
      } else {
        trace_ += 'M';
        moved(outcome.shift);
      }
      // The job ends with "limit" on the last step or once the joined height reaches the height
      // limit.
      if (step == kMaxSteps || stitcher_->joined_height() >= height_limit_) return StepsEnd{"limit"};
    }
    return StepsEnd{"limit"};
  }

  void moved(int shift) {
    still_once_ = false;
    // Pixels per notch is learned on the first move, and afterwards only when the shift at least
    // met the expectation. Example: 3 notches and a shift of 360 give 120. A smaller shift leaves
    // the value unchanged.
    if (!pixels_per_notch_ || notches_ * *pixels_per_notch_ <= shift) pixels_per_notch_ = std::max(1, shift / notches_);
    const auto& geometry = *stitcher_->geometry();
    const int half = (stitcher_->screen_height() - geometry.header - geometry.footer) / 2;
    // The next step aims at half the body height: a body of 800 rows and 120 pixels per notch give
    // 400 / 120 = 3 notches. A notch larger than half gives 1, and the count never exceeds 12.
    notches_ = *pixels_per_notch_ > half ? 1 : std::clamp(half / *pixels_per_notch_, 1, kMaxNotches);
  }

  // Scrolls back by exactly the notches sent, and puts the pointer back where it was.
  void undo() {
    // Runs are replayed newest first in the opposite direction. The first guard hit or refused
    // send stops the undo, and the remaining notches are not undone.
    for (auto run = runs_.rbegin(); run != runs_.rend(); ++run) {
      for (int notch = 0; notch < run->second; ++notch) {
        if (desktop_.guards(target_, run->first, routing_)) return;
        if (!env_.desktop.send_wheel(run->first, target_.window, target_.point, false)) return;
        env_.clock.sleep_for(12ms);
      }
    }
    // The pointer is moved back only if the pointer check still passes and a position was read at
    // the start.
    if (desktop_.pointer_check(target_) && pointer_before_) (void)env_.desktop.move_pointer(*pointer_before_);
  }

  ScrollOutcome finish(const std::string& stop) {
    if (!trace_.empty()) add_trace_part();
    ScrollOutcome outcome;
    outcome.image = stitcher_->finish();
    // The image is cut by dropping pixel rows from the bottom.
    if (outcome.image.height > height_limit_) {
      outcome.image.height = height_limit_;
      outcome.image.pixels.resize(static_cast<std::size_t>(outcome.image.width) * height_limit_ * 4);
    }
    outcome.screens = static_cast<std::uint32_t>(stitcher_->screens());
    outcome.stop = stop;
    // The detail text joins the parts with " · " between them.
    for (std::size_t i = 0; i < parts_.size(); ++i) outcome.detail += (i ? " · " : "") + parts_[i];
    return outcome;
  }

  ScrollEnvironment& env_;
  const ScrollJobInput& input_;
  ScrollDesktop desktop_;
  platform::CaptureMonitor monitor_;
  ScrollTarget target_;
  std::optional<platform::DesktopPoint> pointer_before_;
  std::optional<int> routing_;
  std::uint32_t height_limit_ = 12'000;
  std::optional<Stitcher> stitcher_;
  Screen previous_;

  WheelMethod method_ = WheelMethod::Wheel;
  int notches_ = 1;
  std::optional<int> pixels_per_notch_;
  std::vector<std::pair<WheelMethod, int>> runs_;
  std::string trace_;
  std::vector<std::string> parts_;
  bool still_once_ = false;
  bool switched_ = false;
};

}  // namespace

Result<ScrollOutcome> run_scroll_job(ScrollEnvironment& environment, const ScrollJobInput& input) {
  bool expected = false;
  // Only the caller that changes the flag from false to true goes on; a concurrent call fails at
  // once.
  if (!environment.busy.compare_exchange_strong(expected, true))
    return fail("A scrolling screenshot is already running. Wait for its preview.");
  BusyFlag clear_when_done{environment.busy};

  auto windows = ScrollOwnWindows::hide(environment.shell);
  if (!windows) return fail(windows.error());
  bool first_captured = false;
  Result<ScrollOutcome> outcome = fail("");
  try {
    outcome = ScrollJob(environment, input).run(first_captured);
  } catch (...) {
    (void)windows->restore();
    throw;
  }
  auto restored = windows->restore();
  // A restore failure replaces the outcome only once a screen was captured. Otherwise the job's
  // own outcome, even a failure, is returned.
  if (!restored && first_captured) return fail(restored.error());
  return outcome;
}

}  // namespace mirel::screen
