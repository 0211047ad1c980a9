#pragma once

#include <memory>
#include <string>

#include "platform/audio.h"

namespace mirel::platform::linux_impl {

// Capture streams on PulseAudio: record streams at 16 kHz mono s16le (the server converts), on a
// source, on `<sink>.monitor`, or on the sink inputs of one process tree. Every stream has its own
// server connection and main-loop thread, so a capture thread owns everything it reads from.
class PulseCaptureStreams final : public AudioStreams {
 public:
  // `server` empty = the default server.
  explicit PulseCaptureStreams(std::string server = {});

  Result<std::unique_ptr<AudioStream>> open_input(const std::string& input_id) override;
  Result<std::unique_ptr<AudioStream>> open_loopback(const std::string& output_id) override;
  Result<std::unique_ptr<AudioStream>> open_application(std::uint32_t pid) override;

 private:
  std::string server_;
};

}  // namespace mirel::platform::linux_impl
