#pragma once

#include <memory>

#include "platform/audio.h"
#include "platform/linux/audio/pulse_connection.h"

namespace mirel::platform::linux_impl {

// Inputs are the server's sources without the monitors of sinks, outputs its sinks; a device
// whose active port has nothing plugged in is not active. The id is the source or sink name,
// the friendly name its description. PulseAudio has one default per direction, so it is both
// the console and the communications default.
class PulseEndpoints final : public AudioEndpoints {
 public:
  explicit PulseEndpoints(std::shared_ptr<PulseConnection> connection) : connection_(std::move(connection)) {}

  Result<std::vector<AudioEndpoint>> list(AudioDirection direction) override;
  Result<std::string> default_id(AudioDirection direction, AudioRole role) override;

 private:
  std::shared_ptr<PulseConnection> connection_;
};

}  // namespace mirel::platform::linux_impl
