/*
 * Hands out one shared PulseAudio context under a mutex, reusing it while it reports ready and
 * otherwise dropping it and connecting again.
 */
#include "platform/linux/pulse_connection.h"

namespace mirel::platform::linux_impl {

Result<std::shared_ptr<PulseContext>> PulseConnection::get() {
  std::lock_guard guard(mutex_);
  if (context_) {
    // ready() is read under the context's own lock.
    PulseContext::Lock lock(*context_);
    if (context_->ready()) return context_;
  }
  context_.reset();
  auto connected = PulseContext::connect(client_name_, server_.empty() ? nullptr : server_.c_str());
  if (!connected) return fail(connected.error());
  context_ = std::move(*connected);
  return context_;
}

}  // namespace mirel::platform::linux_impl
