#include "platform/linux/audio/pulse_connection.h"

namespace mirel::platform::linux_impl {

Result<std::shared_ptr<PulseContext>> PulseConnection::get() {
  {
    std::lock_guard guard(mutex_);
    if (context_) {
      PulseContext::Lock lock(*context_);
      if (context_->ready()) return context_;
    }
  }
  // Connecting waits on the server: other callers must not queue behind the mutex meanwhile.
  // Two that race both connect; the first to finish is kept, the other's dropped.
  auto connected = PulseContext::connect(client_name_, server_.empty() ? nullptr : server_.c_str());
  if (!connected) return fail(connected.error());
  std::shared_ptr<PulseContext> fresh = std::move(*connected);
  std::lock_guard guard(mutex_);
  if (context_) {
    PulseContext::Lock lock(*context_);
    if (context_->ready()) return context_;
  }
  context_ = fresh;
  return context_;
}

Result<PulseDefaults> PulseConnection::defaults() {
  auto shared = get();
  if (!shared) return fail(shared.error());
  Result<PulseDefaults> answer = [&] {
    PulseContext::Lock lock(**shared);
    return pulse_defaults(**shared);
  }();
  if (!answer || !answer->pipewire) return answer;

  std::lock_guard guard(defaults_mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (fresh_defaults_ && now - fresh_at_ < std::chrono::milliseconds(500)) return *fresh_defaults_;
  auto fresh = PulseContext::connect(client_name_, server_.empty() ? nullptr : server_.c_str());
  if (!fresh) return answer;  // the open connection's view is better than none
  PulseContext::Lock lock(**fresh);
  auto read = pulse_defaults(**fresh);
  if (!read) return answer;
  fresh_defaults_ = *read;
  fresh_at_ = now;
  return *read;
}

}  // namespace mirel::platform::linux_impl
