/*
 * Tracks at most one running browser sign-in, guarded by GoogleAttempt's mutex. enter_attempt
 * starts, joins or refuses an id. The starter publishes to the attempt's ResultSlot, which wakes
 * every waiter, then calls leave_attempt to clear it from current and record its id. History keeps
 * the latest 16 distinct ids, dropping the oldest first.
 */
#include "account/google_attempt.h"

#include <algorithm>

namespace mirel::account {

namespace {

// The caller must hold state.mutex. An id already present is not added again, so the history holds
// distinct ids.
void remember(GoogleAttempt& state, const std::string& id) {
  if (std::find(state.history.begin(), state.history.end(), id) != state.history.end()) return;
  state.history.push_back(id);
  while (state.history.size() > GoogleAttempt::kHistoryLimit) state.history.pop_front();
}

}  // namespace

void ResultSlot::publish(const SignInResult& result) {
  {
    std::lock_guard lock(mutex_);
    // The value is set under the lock so that wait's predicate sees it; the notify happens after
    // the lock is released.
    result_ = result;
  }
  filled_.notify_all();
}

SignInResult ResultSlot::wait() {
  std::unique_lock lock(mutex_);
  ++waiting_;
  // The predicate handles spurious wakeups and returns at once if the result was published
  // earlier; each waiter gets its own copy.
  filled_.wait(lock, [this] { return result_.has_value(); });
  --waiting_;
  return *result_;
}

std::size_t ResultSlot::waiting() {
  std::lock_guard lock(mutex_);
  return waiting_;
}

std::variant<StartedAttempt, JoinedAttempt, DuplicateAttempt> enter_attempt(GoogleAttempt& state,
                                                                            const std::string& id) {
  std::lock_guard lock(state.mutex);
  // The same id as the running attempt shares its slot instead of starting another.
  if (state.current && state.current->id == id) return JoinedAttempt{state.current->result};
  if (std::find(state.history.begin(), state.history.end(), id) != state.history.end()) return DuplicateAttempt{};
  if (state.current) {
    // A different running attempt is signalled to stop and its id is retired to history, so
    // repeating it later gets DuplicateAttempt.
    state.current->cancel->store(true);
    remember(state, state.current->id);
  }
  state.current = RunningAttempt{id, std::make_shared<std::atomic<bool>>(false), std::make_shared<ResultSlot>()};
  return StartedAttempt{*state.current};
}

void leave_attempt(GoogleAttempt& state, const RunningAttempt& attempt) {
  std::lock_guard lock(state.mutex);
  // Comparing slot pointers means that a replaced attempt leaving late does not clear its
  // successor.
  if (state.current && state.current->result == attempt.result) state.current.reset();
  remember(state, attempt.id);
}

void cancel_attempt(GoogleAttempt& state) {
  std::lock_guard lock(state.mutex);
  if (state.current) state.current->cancel->store(true);
}

}  // namespace mirel::account
