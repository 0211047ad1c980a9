#pragma once

#include <chrono>
#include <memory>
#include <thread>

namespace mirel::platform {

// Time as capture loops see it: a monotonic "now" and sleeping. Tests swap in a fake that
// advances on demand, so back-off and polling run without real waiting.
class Clock {
 public:
  using Duration = std::chrono::steady_clock::duration;
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint now() = 0;
  virtual void sleep_for(Duration duration) = 0;
};

class SteadyClock final : public Clock {
 public:
  TimePoint now() override { return std::chrono::steady_clock::now(); }
  void sleep_for(Duration duration) override { std::this_thread::sleep_for(duration); }
};

// The process-wide real clock.
inline Clock& steady_clock() {
  static SteadyClock clock;
  return clock;
}

// The same clock where a backend shares ownership of its clock; nothing is ever freed.
inline std::shared_ptr<Clock> shared_steady_clock() {
  return {&steady_clock(), [](Clock*) {}};
}

}  // namespace mirel::platform
