#pragma once

#include <memory>
#include <optional>
#include <string>

#include "audio/audio_event.h"
#include "audio/capture_backend.h"
#include "audio/device_selector.h"
#include "audio/start_report.h"
#include "audio/stop_channel.h"

namespace mirel::audio {

// Everything one endpoint channel thread works with.
struct EndpointCaptureJob {
  int channel = kMicChannel;
  std::string label;      // "Microphone" or "System audio"
  bool loopback = false;  // true: capture what an output plays
  DeviceSelector selector;
  std::shared_ptr<const CaptureBackend> backend;
  EventSink sink;
  StopFlag stop;
  std::optional<ReportSender> starter;  // present until the start has been reported
};

// Body of a microphone or system-audio thread: opens the endpoint, reports the start, sends
// 50 ms frames and statuses, and recovers from losses and device changes until `stop` is set.
void run_endpoint_capture(EndpointCaptureJob job);

}  // namespace mirel::audio
