#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "platform/loopback_socket.h"

namespace mirel::account {

struct ListenerTimings {
  std::chrono::milliseconds deadline{std::chrono::seconds(300)};  // no valid callback by then: "timeout"
  std::chrono::milliseconds receive_timeout{5000};                // per connection, for the whole request
};

// How the wait for the browser ended: a code, or the failure text ("cancelled", "timeout", the
// service's error code, "google", "failed: …").
struct ListenerOutcome {
  std::optional<std::string> code;
  std::string failure;
  bool cancelled = false;
};

// Accepts connections until one carries the callback for `state`, the attempt is cancelled or
// the deadline passes. Each connection is served on a thread of its own, so a slow or hostile
// client never holds up the others. Closes the listener before returning.
ListenerOutcome run_listener_loop(std::unique_ptr<platform::LoopbackServer> listener, const std::string& state,
                                  const std::atomic<bool>& cancel, ListenerTimings timings = {});

}  // namespace mirel::account
