#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace mirel::platform {

// A connection accepted on the loopback server; closed when destroyed. One thread uses it;
// `cut` may come from another thread at any time.
class LoopbackConnection {
 public:
  virtual ~LoopbackConnection() = default;
  // Bytes read into `out` (0 at the end of the stream), or nothing on failure or when `timeout`
  // passes first.
  virtual std::optional<std::size_t> receive(std::span<char> out, std::chrono::milliseconds timeout) = 0;
  // Sends everything, giving up at the first failure or a send that takes longer than `timeout`.
  virtual void send_all(std::string_view data, std::chrono::milliseconds timeout) = 0;
  // No more data goes out; the peer reads the end of the stream.
  virtual void shutdown_send() = 0;
  // Ends both directions: a receive waiting in another thread returns at once.
  virtual void cut() = 0;
};

// Ends an `accept` wait early, from any thread; it may outlive the server it came from.
class LoopbackWakeup {
 public:
  virtual ~LoopbackWakeup() = default;
  virtual void signal() = 0;
};

// What one wait for a connection gave: a connection, a failure of the listening socket itself
// ("<system message> (os error N)"), or neither (woken, timed out, or a connection that died
// while queued, or the process out of resources for a moment: the caller carries on).
struct LoopbackAccept {
  std::unique_ptr<LoopbackConnection> connection;
  std::optional<std::string> error;
};

// A listening TCP socket on 127.0.0.1 at a port the system chose; closed when destroyed.
class LoopbackServer {
 public:
  virtual ~LoopbackServer() = default;
  virtual std::uint16_t port() const = 0;
  // Waits at most `timeout` for a connection or a signal of `wakeup()`.
  virtual LoopbackAccept accept(std::chrono::milliseconds timeout) = 0;
  virtual std::shared_ptr<LoopbackWakeup> wakeup() const = 0;
};

// Fails with "<system message> (os error N)".
Result<std::unique_ptr<LoopbackServer>> open_loopback_server();

}  // namespace mirel::platform
