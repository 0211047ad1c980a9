#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/audio_event.h"
#include "audio/capture_backend.h"
#include "audio/capture_start_result.h"
#include "audio/stop_channel.h"
#include "common/result.h"

namespace mirel::audio {

// The sources a start_capture asks for, as the page sent them.
struct CaptureRequest {
  std::optional<std::string> mic_device_id;
  bool system_audio = false;
  std::optional<std::uint32_t> system_process_id;
  std::optional<std::string> system_process_exe;
  std::optional<std::string> system_device;
};

struct StartedCapture {
  StopSender stop;
  CaptureStartResult result;
};

inline constexpr const char* kNoAudioText = "No audio available";
inline constexpr const char* kSupervisorGoneText = "audio thread exited unexpectedly";
inline constexpr const char* kAppDidNotStartText = "App audio capture didn't start";

// The blocking part of start_capture: spawns the capture's supervisor thread ("mirel-audio")
// and waits for it to report which channels started. On success the capture keeps running until
// the returned sender is used or dropped. `finished` (optional) runs when the supervisor ends.
Result<StartedCapture> start_capture_work(std::shared_ptr<const CaptureBackend> backend, CaptureRequest request,
                                          EventSink sink, std::function<void()> finished = {});

}  // namespace mirel::audio
