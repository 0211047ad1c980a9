#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/linux/audio/pulse_app_scanner.h"

namespace mirel::platform::linux_impl {

// The activation's limit and failure texts, as app capture words them on every platform.
inline constexpr std::chrono::milliseconds kAppActivationLimit{5000};
inline constexpr const char* kActivationFailedPrefix = "couldn't start app audio capture: ";
inline constexpr const char* kActivationTimedOutText = "activation timed out";
inline constexpr const char* kCaptureRefusedPrefix = "capture was refused: ";
inline constexpr const char* kNoAudioClientText = "no audio client returned";

// The audio of one process tree: a monitor record stream on each of its sink inputs, found again
// as they come and go (off the read path: PulseAppScanner), summed with saturation. Error:
// os_error_text.
Result<std::unique_ptr<AudioStream>> open_pulse_app_stream(const std::string& server, std::uint32_t pid,
                                                           SinkInputLister list_inputs = pulse_sink_inputs);

// Whether `pid` is `root` or one of its descendants (by /proc parent links).
bool in_process_tree(std::uint32_t pid, std::uint32_t root);

}  // namespace mirel::platform::linux_impl
