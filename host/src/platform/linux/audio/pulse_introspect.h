#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/linux/audio/pulse_context.h"

namespace mirel::platform::linux_impl {

// Snapshots of the server's objects. Every function is called with the context's lock held
// and fails with the os_error_text of a broken connection or request.

struct PulseDevice {
  std::uint32_t index = 0;
  std::string name;            // the endpoint id
  std::string description;     // "Unknown device" when the server has none
  std::string monitor_source;  // sinks: the source that records what it plays
  bool is_monitor = false;     // sources: the monitor of a sink
  bool unplugged = false;      // its active port reports nothing plugged in
};

struct PulseSinkInput {
  std::uint32_t index = 0;
  std::uint32_t sink = 0;
  std::uint32_t pid = 0;  // application.process.id; 0 when absent or unreadable
  bool corked = false;
};

struct PulseDefaults {
  std::string sink;
  std::string source;
  bool pipewire = false;  // the server is PipeWire's PulseAudio server
};

Result<std::vector<PulseDevice>> pulse_sinks(const PulseContext& pulse);
Result<std::vector<PulseDevice>> pulse_sources(const PulseContext& pulse);
Result<std::vector<PulseSinkInput>> pulse_sink_inputs(const PulseContext& pulse);
Result<PulseDefaults> pulse_defaults(const PulseContext& pulse);
// nullopt when there is no source of that name.
Result<std::optional<PulseDevice>> pulse_source_by_name(const PulseContext& pulse, const std::string& name);

}  // namespace mirel::platform::linux_impl
