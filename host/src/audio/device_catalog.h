#pragma once

#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "platform/audio.h"

namespace mirel::audio {

// Active endpoints of a direction for the pickers: defaults first, then by name in UTF-8 byte
// order (upper case before lower case), stable. The error is the platform's os_error_text.
Result<std::vector<platform::AudioEndpoint>> list_devices(platform::AudioEndpoints& endpoints,
                                                          platform::AudioDirection direction);

// Orders endpoints as the pickers show them (see list_devices).
void sort_devices(std::vector<platform::AudioEndpoint>& devices);

// `AudioDevice` records: {id, name, isDefault, isCommunications}.
Json devices_json(const std::vector<platform::AudioEndpoint>& devices);

}  // namespace mirel::audio
