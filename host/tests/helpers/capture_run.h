#pragma once

#include <cmath>
#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "audio/capture_session.h"
#include "capture_event_log.h"
#include "common/result.h"

namespace mirel::test {

// The platform's capture backend on the real devices; each platform's test support defines it.
std::shared_ptr<const audio::CaptureBackend> capture_backend_under_test();

// One capture started through the core on capture_backend_under_test().
struct Capture {
  EventLog log;
  std::optional<audio::StopSender> stop;
  audio::CaptureStartResult result;
  std::shared_ptr<std::promise<void>> finished = std::make_shared<std::promise<void>>();
  bool running = false;

  Result<void> start(audio::CaptureRequest request);
  // Stops and waits until every capture thread has ended (they release their streams).
  void end();
  ~Capture() { end(); }
  // "<state> <device>" of the status at `index` of a channel, waiting a little for it: a channel
  // reports its start before it sends its first status, so that may arrive after the start result.
  std::string status_text(int channel, std::size_t index) const;
  // Whether a channel has sent a status "<state> <device>".
  bool has_status(int channel, const std::string& text) const;
};

// The RMS of a sine of `amplitude` (s16 units), full scale 1.0.
inline float sine_rms(float amplitude) { return amplitude / std::sqrt(2.0f) / 32768.0f; }

}  // namespace mirel::test
