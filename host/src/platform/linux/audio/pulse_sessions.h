#pragma once

#include <memory>

#include "platform/audio.h"
#include "platform/linux/audio/pulse_connection.h"
#include "platform/linux/audio/pulse_levels.h"

namespace mirel::platform::linux_impl {

// Sessions are the sink inputs on active sinks that carry `application.process.id`; one is
// active while it is not corked.
class PulseSessions final : public AudioSessions {
 public:
  explicit PulseSessions(std::shared_ptr<PulseConnection> connection)
      : connection_(connection), levels_(std::move(connection)) {}

  Result<std::vector<AudioSession>> list() override;
  Result<PeakSnapshot> peaks() override { return levels_.read(); }

  PulseLevels& levels() { return levels_; }

 private:
  std::shared_ptr<PulseConnection> connection_;
  PulseLevels levels_;
};

}  // namespace mirel::platform::linux_impl
