/*
 * Simulated time that starts one hour past the clock's epoch and moves only through sleep_for or
 * advance. Actions wait in a multimap ordered by due time and run during advance, with the
 * recursive mutex held. This lets an action call now, at or advance on the same thread.
 */
#include "fakes/fake_clock.h"

namespace mirel::platform::fake {

Clock::TimePoint FakeClock::now() {
  std::lock_guard lock(mutex_);
  return now_;
}

void FakeClock::sleep_for(Duration duration) { advance(duration); }

void FakeClock::advance(Duration duration) {
  std::unique_lock lock(mutex_);
  // The target is fixed first. An action that schedules another at or before the target still sees
  // it run in the same pass.
  const TimePoint target = now_ + duration;
  for (;;) {
    auto next = actions_.begin();
    if (next == actions_.end() || next->first > target) break;
    // Time moves to the action's moment before it runs; an action scheduled in the past never
    // moves time back.
    if (next->first > now_) now_ = next->first;
    auto action = std::move(next->second);
    // Erased before running, so a nested advance inside the action cannot run it again.
    actions_.erase(next);
    action();
  }
  if (target > now_) now_ = target;
}

void FakeClock::at(Duration since_start, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  actions_.emplace(start_ + since_start, std::move(action));
}

Clock::Duration FakeClock::elapsed() {
  std::lock_guard lock(mutex_);
  return now_ - start_;
}

}  // namespace mirel::platform::fake
