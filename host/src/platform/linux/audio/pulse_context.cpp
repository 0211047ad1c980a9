/*
 * Wraps one PulseAudio client context and the threaded main loop that drives it, and maps
 * PulseAudio error numbers to os_error_text strings. Every blocking step, the connect handshake
 * and wait_for on an operation, runs under the loop's lock through wait_until. wait_until sleeps
 * until signal is called by the state callback, an operation callback or a timer set at the
 * deadline.
 */
#include "platform/linux/audio/pulse_context.h"

#include "common/os_error.h"

namespace mirel::platform::linux_impl {

std::uint32_t pulse_error_code(int pa_error) {
  switch (pa_error) {
    case PA_ERR_ACCESS:
      return kCodeAccessDenied;
    case PA_ERR_NOENTITY:
      return kCodeNotFound;
    case PA_ERR_BUSY:
      return kCodeDeviceInUse;
    case PA_ERR_CONNECTIONTERMINATED:
    case PA_ERR_KILLED:
      return kCodeDeviceInvalidated;
    default:
      // Any other number keeps only its low byte: error 8, for example, gives 0x80040200 + 8 =
      // 0x80040208.
      return 0x80040200u + static_cast<std::uint32_t>(pa_error & 0xFF);
  }
}

std::string pulse_error_text(int pa_error) {
  const char* text = pa_strerror(pa_error);
  return os_error_text(text ? text : "", pulse_error_code(pa_error));
}

PulseContext::Lock::Lock(const PulseContext& pulse) : loop_(pulse.loop_) { pa_threaded_mainloop_lock(loop_); }
PulseContext::Lock::~Lock() { pa_threaded_mainloop_unlock(loop_); }

Result<std::unique_ptr<PulseContext>> PulseContext::connect(const std::string& client_name, const char* server,
                                                            PulseDeadline deadline) {
  std::unique_ptr<PulseContext> pulse(new PulseContext());
  pulse->loop_ = pa_threaded_mainloop_new();
  if (!pulse->loop_) return fail(pulse_error_text(PA_ERR_INTERNAL));
  pa_threaded_mainloop_set_name(pulse->loop_, "mirel-pulse");
  pulse->context_ = pa_context_new(pa_threaded_mainloop_get_api(pulse->loop_), client_name.c_str());
  if (!pulse->context_) return fail(pulse_error_text(PA_ERR_INTERNAL));
  pa_context_set_state_callback(pulse->context_, &PulseContext::on_state, pulse.get());
  if (pa_context_connect(pulse->context_, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    return fail(pulse_error_text(pa_context_errno(pulse->context_)));
  if (pa_threaded_mainloop_start(pulse->loop_) < 0) return fail(pulse_error_text(PA_ERR_INTERNAL));

  // The loop thread now runs callbacks, so the state is read under its lock. Because the lock is
  // declared after `pulse`, an early return releases it before the destructor runs, and the
  // destructor takes the same lock again.
  Lock lock(*pulse);
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(pulse->context_);
    if (state == PA_CONTEXT_READY) break;
    if (!PA_CONTEXT_IS_GOOD(state)) return fail(pulse->error_text());
    if (!pulse->wait_until(deadline)) return fail(timeout_text());
  }
  return pulse;
}

PulseContext::~PulseContext() {
  if (context_) {
    if (loop_) pa_threaded_mainloop_lock(loop_);
    // Clearing the callback first keeps the loop thread from calling on_state on an object that is
    // being destroyed.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    if (loop_) pa_threaded_mainloop_unlock(loop_);
  }
  if (loop_) {
    // Stopping comes after the unlock because a thread that holds the loop's lock cannot stop the
    // loop.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
  }
}

void PulseContext::on_state(pa_context*, void* self) { static_cast<PulseContext*>(self)->signal(); }

bool PulseContext::wait_until(PulseDeadline deadline) const {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  // A timer on the loop wakes the wait at the deadline; the loop's own thread keeps running
  // when the server does not.
  pa_time_event* timer = pa_context_rttime_new(
      context_, pa_rtclock_now() + static_cast<pa_usec_t>(left.count()),
      [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
        static_cast<const PulseContext*>(self)->signal();
      },
      const_cast<PulseContext*>(this));
  // The wait releases the loop's lock while asleep and takes it back on waking, so callers must
  // already hold it.
  pa_threaded_mainloop_wait(loop_);
  if (timer) pa_threaded_mainloop_get_api(loop_)->time_free(timer);
  // This says only whether time is left, not what woke the wait; callers re-check their own
  // condition and wait again.
  return std::chrono::steady_clock::now() < deadline;
}

std::string PulseContext::timeout_text() { return pulse_error_text(PA_ERR_TIMEOUT); }
void PulseContext::signal() const { pa_threaded_mainloop_signal(loop_, 0); }

bool PulseContext::ready() const { return pa_context_get_state(context_) == PA_CONTEXT_READY; }
void PulseContext::disconnect() { pa_context_disconnect(context_); }

std::string PulseContext::error_text() const {
  int error = pa_context_errno(context_);
  // A connection that dropped without a recorded reason still reads as a lost connection.
  if (error == PA_OK) error = ready() ? PA_ERR_UNKNOWN : PA_ERR_CONNECTIONTERMINATED;
  return pulse_error_text(error);
}

Result<void> PulseContext::wait_for(pa_operation* operation, PulseDeadline deadline) const {
  if (!operation) return fail(error_text());
  while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
    // A lost connection cancels the operation, so the check below reports the context's error
    // instead of waiting out the deadline.
    if (!ready()) {
      pa_operation_cancel(operation);
      break;
    }
    // An operation that finished in the same wake that found the deadline passed still counts as
    // done.
    if (!wait_until(deadline) && pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
      pa_operation_cancel(operation);
      pa_operation_unref(operation);
      return fail(timeout_text());
    }
  }
  const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
  pa_operation_unref(operation);
  if (!done) return fail(error_text());
  return {};
}

}  // namespace mirel::platform::linux_impl
