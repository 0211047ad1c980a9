#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/result.h"
#include "platform/linux/audio/pulse_context.h"
#include "platform/linux/audio/pulse_introspect.h"

namespace mirel::platform::linux_impl {

// One PulseAudio connection shared by the catalog's callers, made on first use and made again
// when the server went away (a restarted server is found by the next call).
class PulseConnection {
 public:
  // `server` empty = the default server.
  explicit PulseConnection(std::string client_name, std::string server = {})
      : client_name_(std::move(client_name)), server_(std::move(server)) {}

  // The ready connection, or the os_error_text of why there is none. Each result shares the
  // same context until it drops; holders keep a dropped one alive until they let go.
  Result<std::shared_ptr<PulseContext>> get();
  // The server's default sink and source. PipeWire's server (0.3.65) at times stops telling an
  // open connection about a new default, so there they are read on a connection of their own,
  // at most twice a second. Call without holding the shared context's lock.
  Result<PulseDefaults> defaults();

 private:
  const std::string client_name_;
  const std::string server_;
  std::mutex mutex_;
  std::shared_ptr<PulseContext> context_;
  std::mutex defaults_mutex_;
  std::optional<PulseDefaults> fresh_defaults_;
  std::chrono::steady_clock::time_point fresh_at_;
};

}  // namespace mirel::platform::linux_impl
