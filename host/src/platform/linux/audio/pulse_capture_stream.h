#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/linux/audio/pulse_context.h"

namespace mirel::platform::linux_impl {

// Wakes a capture thread from PulseAudio callbacks without making it hold the main-loop lock
// while it waits.
class PulseWakeup {
 public:
  void notify() {
    {
      std::lock_guard lock(mutex_);
      pending_ = true;
    }
    changed_.notify_all();
  }
  // True when woken before the timeout; clears the wake-up.
  bool wait_for(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const bool woken = changed_.wait_for(lock, timeout, [this] { return pending_; });
    pending_ = false;
    return woken;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = false;
};

// 16 kHz s16le in the device's own channel layout is what a capture stream asks the server
// for; the drain averages the channels to the mono the pipeline works on.
inline constexpr std::uint32_t kCaptureRate = 16000;

// One record stream on a context. Connect it, then drain it under the main-loop lock.
class PulseRecord {
 public:
  // Creates and connects a record stream on `source` (or, with `sink_input`, on that sink
  // input's monitor) and waits until it is ready. The stream is killed, never moved, when its
  // device goes away. Gives up at `deadline` (PulseContext::timeout_text). Error: os_error_text.
  static Result<std::unique_ptr<PulseRecord>> connect(PulseContext& pulse, const std::string& source,
                                                      std::optional<std::uint32_t> sink_input, PulseWakeup& wakeup,
                                                      PulseDeadline deadline = pulse_deadline());
  ~PulseRecord();  // under the lock
  PulseRecord(const PulseRecord&) = delete;
  PulseRecord& operator=(const PulseRecord&) = delete;

  // Under the lock: appends every readable frame averaged to mono (holes as zeros); returns the
  // packet count, or the failure of a stream that died or whose device was suspended.
  Result<std::size_t> drain(std::vector<std::int16_t>& out);

 private:
  PulseRecord(PulseContext& pulse, PulseWakeup& wakeup) : pulse_(pulse), wakeup_(wakeup) {}
  static void on_state(pa_stream* stream, void* self);
  static void on_read(pa_stream* stream, std::size_t bytes, void* self);
  static void on_suspended(pa_stream* stream, void* self);
  std::optional<std::string> failure() const;

  PulseContext& pulse_;
  PulseWakeup& wakeup_;
  PulseStreamPtr stream_;
  unsigned channels_ = 1;
};

// os_error_text for a suspended device (the user or the system suspended it).
std::string suspended_text();

}  // namespace mirel::platform::linux_impl
