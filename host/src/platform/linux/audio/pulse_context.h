#pragma once

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "common/result.h"

namespace mirel::platform::linux_impl {

// The code for a PulseAudio error number (PA_ERR_*): the codes the page recognises where the
// meaning matches (access, no such entity, busy, connection gone), otherwise 0x80040200 plus it.
std::uint32_t pulse_error_code(int pa_error);

// os_error_text of pa_strerror(pa_error) with pulse_error_code(pa_error).
std::string pulse_error_text(int pa_error);

// A stalled server (a stopped process, a hung PipeWire) answers nothing: every wait on it ends
// at a deadline, this long after it began unless the caller gives its own.
using PulseDeadline = std::chrono::steady_clock::time_point;
inline constexpr std::chrono::milliseconds kPulseWaitLimit{5000};
inline PulseDeadline pulse_deadline(std::chrono::milliseconds limit = kPulseWaitLimit) {
  return std::chrono::steady_clock::now() + limit;
}

// One client connection to the PulseAudio server, driven by its own threaded main loop
// (thread "mirel-pulse"). Never autospawns a server. Usable from any thread: take a `Lock`
// around every pa_* call on the context and its objects, and `wait_for` operations under it.
class PulseContext {
 public:
  // Connects and waits until the context is ready (or fails, or the deadline passes: the text
  // of PA_ERR_TIMEOUT). `server` null = the default server (PULSE_SERVER, client.conf, the
  // user's runtime socket). Error: os_error_text.
  static Result<std::unique_ptr<PulseContext>> connect(const std::string& client_name, const char* server = nullptr,
                                                       PulseDeadline deadline = pulse_deadline());
  ~PulseContext();
  PulseContext(const PulseContext&) = delete;
  PulseContext& operator=(const PulseContext&) = delete;

  pa_threaded_mainloop* loop() const { return loop_; }
  pa_context* context() const { return context_; }

  // Holds the main loop's lock (recursive with respect to nothing: never take it twice, and
  // never in a PulseAudio callback, which already runs under it).
  class Lock {
   public:
    explicit Lock(const PulseContext& pulse);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    pa_threaded_mainloop* loop_;
  };

  // Under the lock: waits until `operation` is done (its callbacks have run) and releases it.
  // Fails with the context's error when the operation was cancelled (connection lost) or is null,
  // and with the timeout text when the deadline passes first (the operation is cancelled).
  Result<void> wait_for(pa_operation* operation, PulseDeadline deadline = pulse_deadline()) const;

  // Under the lock: blocks until a callback calls `signal()`, the context state changes or the
  // deadline passes; false once it has passed.
  bool wait_until(PulseDeadline deadline) const;
  // From a callback: wakes `wait()` / `wait_for()`.
  void signal() const;

  // Under the lock: whether the connection still stands.
  bool ready() const;
  // Under the lock: ends the connection now; every wait on it returns instead of running on to
  // its deadline. For an owner that is closing.
  void disconnect();
  // Under the lock: os_error_text of the context's last error.
  std::string error_text() const;
  // os_error_text of a wait that reached its deadline.
  static std::string timeout_text();

 private:
  PulseContext() = default;
  static void on_state(pa_context* context, void* self);

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
};

// unique_ptr deleters for pa_* objects (call them under the lock).
struct PulseOperationUnref {
  void operator()(pa_operation* operation) const {
    if (operation) pa_operation_unref(operation);
  }
};
struct PulseStreamUnref {
  void operator()(pa_stream* stream) const {
    if (stream) {
      pa_stream_set_read_callback(stream, nullptr, nullptr);
      pa_stream_set_state_callback(stream, nullptr, nullptr);
      pa_stream_disconnect(stream);
      pa_stream_unref(stream);
    }
  }
};
using PulseStreamPtr = std::unique_ptr<pa_stream, PulseStreamUnref>;

}  // namespace mirel::platform::linux_impl
