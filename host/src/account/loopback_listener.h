#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"

namespace mirel::account {

// A listening TCP socket on 127.0.0.1 at a port the system chose. Closed when destroyed.
class LoopbackListener {
 public:
  // Fails with the system's text.
  static Result<LoopbackListener> open();

  LoopbackListener(LoopbackListener&& other) noexcept;
  LoopbackListener& operator=(LoopbackListener&& other) noexcept;
  ~LoopbackListener();

  std::uint16_t port() const { return port_; }
  int fd() const { return fd_; }

 private:
  LoopbackListener(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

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
ListenerOutcome run_listener_loop(LoopbackListener listener, const std::string& state, const std::atomic<bool>& cancel,
                                  ListenerTimings timings = {});

// "<system message> (os error N)".
std::string system_error_text(int code);

}  // namespace mirel::account
