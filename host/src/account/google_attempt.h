#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "common/result.h"

namespace mirel::account {

// What a successful sign-in hands the page for the exchange with the service.
struct SignInCode {
  std::string code;
  std::string verifier;
};

// A code and verifier, or the failure text.
using SignInResult = Result<SignInCode>;

// Where an attempt's outcome is published once; every joiner waits here for a copy.
class ResultSlot {
 public:
  void publish(const SignInResult& result);
  SignInResult wait();
  // How many callers are blocked in wait() right now.
  std::size_t waiting();

 private:
  std::mutex mutex_;
  std::size_t waiting_ = 0;
  std::condition_variable filled_;
  std::optional<SignInResult> result_;
};

struct RunningAttempt {
  std::string id;
  std::shared_ptr<std::atomic<bool>> cancel;
  std::shared_ptr<ResultSlot> result;
};

// The browser sign-in in flight, if any, and the ids of attempts that ended or were replaced
// (so a page that repeats a call gets "duplicate" instead of a second browser tab). The mutex is
// held only to read or change these, never while waiting.
struct GoogleAttempt {
  static constexpr std::size_t kHistoryLimit = 16;

  std::mutex mutex;
  std::optional<RunningAttempt> current;
  std::deque<std::string> history;  // oldest first
};

struct StartedAttempt {
  RunningAttempt attempt;
};
struct JoinedAttempt {
  std::shared_ptr<ResultSlot> result;
};
struct DuplicateAttempt {};

// Makes `id` the current attempt (cancelling and retiring a different running one), or says
// that it is running already or has ended.
std::variant<StartedAttempt, JoinedAttempt, DuplicateAttempt> enter_attempt(GoogleAttempt& state,
                                                                            const std::string& id);

// The attempt has published its outcome: it stops being current and joins the history.
void leave_attempt(GoogleAttempt& state, const RunningAttempt& attempt);

// Asks the running attempt, if any, to stop; it stays current until its call returns.
void cancel_attempt(GoogleAttempt& state);

}  // namespace mirel::account
