/*
 * Lists audio endpoints and picks defaults from the server's sinks and sources through the shared
 * PulseConnection. Both methods read the defaults first, because defaults() must run without the
 * shared context's lock, and only then take that lock for the device queries.
 */
#include "platform/linux/audio/pulse_endpoints.h"

#include "common/os_error.h"
#include "platform/linux/audio/pulse_introspect.h"

namespace mirel::platform::linux_impl {

Result<std::vector<AudioEndpoint>> PulseEndpoints::list(AudioDirection direction) {
  const bool input = direction == AudioDirection::Input;
  // Without a readable default the flags simply stay false.
  const auto defaults = connection_->defaults();
  const std::string default_name = !defaults ? "" : input ? defaults->source : defaults->sink;
  auto pulse = connection_->get();
  if (!pulse) return fail(pulse.error());
  PulseContext::Lock lock(**pulse);
  auto devices = input ? pulse_sources(**pulse) : pulse_sinks(**pulse);
  if (!devices) return fail(devices.error());

  std::vector<AudioEndpoint> endpoints;
  for (auto& device : *devices) {
    // Monitors of sinks and devices with an unplugged active port are left out, so a default that
    // is one of them is simply not listed.
    if (device.is_monitor || device.unplugged) continue;
    const bool is_default = !default_name.empty() && device.name == default_name;
    endpoints.push_back({std::move(device.name), std::move(device.description), is_default, is_default});
  }
  return endpoints;
}

Result<std::string> PulseEndpoints::default_id(AudioDirection direction, AudioRole) {
  auto defaults = connection_->defaults();
  if (!defaults) return fail(defaults.error());
  auto pulse = connection_->get();
  if (!pulse) return fail(pulse.error());
  PulseContext::Lock lock(**pulse);
  const bool input = direction == AudioDirection::Input;
  const std::string name = input ? defaults->source : defaults->sink;
  const std::string none = os_error_text("No default audio device.", kCodeNotFound);
  // An empty name means the server reported no default for this direction.
  if (name.empty()) return fail(none);
  if (input) {
    // With no microphone at all the server makes a monitor the default source; that is no input.
    auto source = pulse_source_by_name(**pulse, name);
    if (!source) return fail(source.error());
    // A source that vanished between the two queries comes back as nullopt and also reads as no
    // default.
    if (!*source || (*source)->is_monitor) return fail(none);
  }
  return name;
}

}  // namespace mirel::platform::linux_impl
