#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio.h"
#include "platform/linux/audio/pulse_connection.h"

namespace mirel::platform::linux_impl {

// Peak meters on PulseAudio: a peak-detecting record stream on each sink's monitor and one on
// each sink input (a monitor stream of that input, on a connection of its own). Starting a meter costs a round trip and
// its first value arrives some tens of milliseconds later, so the meters stay up between reads and are torn down once
// nobody has read them for `keep_alive`; the picker polls every 200 ms.
class PulseLevels {
 public:
  explicit PulseLevels(std::shared_ptr<PulseConnection> connection,
                       std::chrono::milliseconds keep_alive = std::chrono::seconds(5));
  ~PulseLevels();
  PulseLevels(const PulseLevels&) = delete;
  PulseLevels& operator=(const PulseLevels&) = delete;

  // The peaks since the previous read (a meter that has not delivered yet reads 0), and the
  // meters brought in line with the sinks and sink inputs that exist now.
  Result<PeakSnapshot> read();

  // How many meters run now (for tests and the benchmark).
  std::size_t running_meters();

 private:
  struct Meter;
  void stop_all_locked();
  void arm_idle_timer_locked();
  static void on_idle_timer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);

  const std::shared_ptr<PulseConnection> connection_;
  const std::chrono::milliseconds keep_alive_;
  std::mutex mutex_;                       // one read at a time; guards context_
  std::shared_ptr<PulseContext> context_;  // the connection the meters run on
  // Under the context's lock:
  std::map<std::string, std::unique_ptr<Meter>> meters_;
  pa_time_event* idle_timer_ = nullptr;
  std::chrono::steady_clock::time_point last_read_;
};

}  // namespace mirel::platform::linux_impl
