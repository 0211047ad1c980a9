#pragma once

#include "platform/audio.h"

namespace mirel::platform::windows {

// Capture streams on WASAPI: an input endpoint, the loopback of an output endpoint, or one
// application's process tree through process loopback. A stream belongs to the thread that opened
// it, which stays in the multithreaded apartment while the stream lives.
class WasapiCaptureStreams final : public AudioStreams {
 public:
  Result<std::unique_ptr<AudioStream>> open_input(const std::string& input_id) override;
  Result<std::unique_ptr<AudioStream>> open_loopback(const std::string& output_id) override;
  Result<std::unique_ptr<AudioStream>> open_application(std::uint32_t pid) override;
};

}  // namespace mirel::platform::windows
