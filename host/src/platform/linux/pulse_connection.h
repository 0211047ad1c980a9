#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "common/result.h"
#include "platform/linux/pulse_context.h"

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

 private:
  const std::string client_name_;
  const std::string server_;
  std::mutex mutex_;
  std::shared_ptr<PulseContext> context_;
};

}  // namespace mirel::platform::linux_impl
