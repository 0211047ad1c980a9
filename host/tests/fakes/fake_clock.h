#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "platform/clock.h"

namespace mirel::platform::fake {

// Simulated time. Sleeping advances it at once; actions scheduled with `at` run (on the thread
// that advances the clock) as soon as time reaches them, which is how tests unplug devices or
// set stop flags at exact moments.
class FakeClock final : public Clock {
 public:
  TimePoint now() override;
  void sleep_for(Duration duration) override;

  // Moves time forward, running every action that falls due on the way, in time order.
  void advance(Duration duration);
  void at(Duration since_start, std::function<void()> action);
  Duration elapsed();

 private:
  std::recursive_mutex mutex_;
  TimePoint start_{std::chrono::hours(1)};
  TimePoint now_{start_};
  std::multimap<TimePoint, std::function<void()>> actions_;
};

}  // namespace mirel::platform::fake
