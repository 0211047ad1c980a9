/*
 * Lists playback sessions from the sink inputs on plugged-in sinks, skipping inputs without a
 * process id; a session counts as active while it is not corked.
 */
#include "platform/linux/audio/pulse_sessions.h"

#include <set>

#include "platform/linux/audio/pulse_introspect.h"

namespace mirel::platform::linux_impl {

Result<std::vector<AudioSession>> PulseSessions::list() {
  auto pulse = connection_->get();
  if (!pulse) return fail(pulse.error());
  PulseContext::Lock lock(**pulse);
  auto sinks = pulse_sinks(**pulse);
  if (!sinks) return fail(sinks.error());
  auto inputs = pulse_sink_inputs(**pulse);
  if (!inputs) return fail(inputs.error());

  std::set<std::uint32_t> active_sinks;
  for (const auto& sink : *sinks)
    if (!sink.unplugged) active_sinks.insert(sink.index);
  std::vector<AudioSession> sessions;
  for (const auto& input : *inputs)
    if (input.pid != 0 && active_sinks.contains(input.sink)) sessions.push_back({input.pid, !input.corked});
  return sessions;
}

}  // namespace mirel::platform::linux_impl
