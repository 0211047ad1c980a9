#pragma once

#include "platform/audio.h"

namespace mirel::platform::windows {

// Active endpoints from the MMDevice API: the id is IMMDevice::GetId, the name the friendly
// name; the console and communications defaults come from GetDefaultAudioEndpoint. Every call
// joins the multithreaded apartment for its own duration and creates its objects afresh.
class WasapiEndpoints final : public AudioEndpoints {
 public:
  Result<std::vector<AudioEndpoint>> list(AudioDirection direction) override;
  Result<std::string> default_id(AudioDirection direction, AudioRole role) override;
};

}  // namespace mirel::platform::windows
