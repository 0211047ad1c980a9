#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"

namespace mirel::doctor {

// The endpoints of both directions at one moment.
struct DeviceSnapshot {
  std::vector<platform::AudioEndpoint> inputs;
  std::vector<platform::AudioEndpoint> outputs;
};

// What changed between two snapshots, one line each: devices that appeared or went away, and
// defaults that moved. Empty when nothing did.
std::vector<std::string> device_changes(const DeviceSnapshot& before, const DeviceSnapshot& after);

}  // namespace mirel::doctor
