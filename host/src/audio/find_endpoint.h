#pragma once

#include <string>

#include "audio/device_selector.h"
#include "common/result.h"
#include "platform/audio.h"

namespace mirel::audio {

struct FoundEndpoint {
  platform::AudioEndpoint endpoint;
  bool substitute = false;  // the default standing in for a chosen device that is missing
};

// The endpoint for a selector: the chosen id, else an active endpoint whose friendly name is the
// selector text exactly, else the default (a substitute). Fails only when even the default
// cannot be found; the error is its os_error_text.
Result<FoundEndpoint> find_endpoint(platform::AudioEndpoints& endpoints, platform::AudioDirection direction,
                                    const DeviceSelector& selector);

// The default id the once-a-second check compares against (Default and Communications only).
Result<std::string> selector_default_id(platform::AudioEndpoints& endpoints, platform::AudioDirection direction,
                                        const DeviceSelector& selector);

}  // namespace mirel::audio
