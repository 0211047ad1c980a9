#pragma once

#include <functional>
#include <string>

#include "audio/audio_event.h"
#include "audio/stop_channel.h"
#include "platform/audio.h"
#include "platform/clock.h"

namespace mirel::audio {

struct CaptureLoopEnd {
  enum class Kind { Stopped, Changed, Lost };
  Kind kind = Kind::Stopped;
  std::string error;  // for Lost
};

struct CaptureLoopParams {
  platform::AudioStream& stream;
  platform::Clock& clock;
  const EventSink& sink;
  const StopFlag& stop;
  int channel = 0;
  // Loopback streams get silence inserted while the output plays nothing.
  bool loopback = false;
  // Run once a second; returning true ends the loop as Changed (device or app changed).
  std::function<bool()> periodic_check;
};

// Reads the stream and sends its frames until it breaks, the check asks for a reopen, or the
// stop flag is seen (at least every 100 ms). A partial frame is dropped when the loop ends.
CaptureLoopEnd run_capture_loop(const CaptureLoopParams& params);

}  // namespace mirel::audio
