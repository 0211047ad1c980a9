#pragma once

#include <algorithm>
#include <chrono>

namespace mirel::audio {

// Back-off between reopen attempts: 250 ms, 500 ms, 1 s, 2 s, 2 s, …
class RetryDelay {
 public:
  static constexpr std::chrono::milliseconds kFirst{250};
  static constexpr std::chrono::milliseconds kMax{2000};

  std::chrono::milliseconds current() const { return current_; }
  void reset() { current_ = kFirst; }
  void set(std::chrono::milliseconds delay) { current_ = delay; }
  // The delay to sleep now; the next one is twice as long, up to 2 s.
  std::chrono::milliseconds take() {
    const auto now = current_;
    current_ = std::min(current_ * 2, kMax);
    return now;
  }

 private:
  std::chrono::milliseconds current_{kFirst};
};

}  // namespace mirel::audio
