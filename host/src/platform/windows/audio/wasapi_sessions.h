#pragma once

#include "platform/audio.h"

namespace mirel::platform::windows {

// Audio sessions of the active outputs (IAudioSessionManager2) and their peak meters
// (IAudioMeterInformation, per endpoint and per session). Objects are created afresh per call.
class WasapiSessions final : public AudioSessions {
 public:
  Result<std::vector<AudioSession>> list() override;
  Result<PeakSnapshot> peaks() override;
};

}  // namespace mirel::platform::windows
