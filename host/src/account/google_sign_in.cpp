/*
 * Runs one browser sign-in for the shared attempt table. A valid attempt id is entered into the
 * table: a duplicate fails, a join waits on the running attempt's result, and a new attempt goes
 * on. A new attempt makes a proof key, opens a loopback listener, builds the start address with
 * the listener's port, opens the browser and waits for the callback. The result is published to
 * waiters before the attempt leaves the table.
 */
#include "account/google_sign_in.h"

#include "account/pkce.h"
#include "account/start_address.h"

namespace mirel::account {

namespace {

// Ids must be 1 to 64 characters long; anything else fails as "no attempt id" before the table is
// touched.
constexpr std::size_t kMaxAttemptId = 64;

// Everything after the attempt became current. Every path closes the listener.
ListenerOutcome run_attempt(const SignInServices& services, const std::string& api_url, const std::string& state,
                            const std::string& challenge, const std::atomic<bool>& cancel) {
  auto listener = platform::open_loopback_server();
  // The listener is opened before the address is built, because the address carries the listener's
  // port.
  if (!listener) return {std::nullopt, "failed: " + listener.error()};
  auto address = google_start_address(api_url, (*listener)->port(), challenge, state);
  if (!address) return {std::nullopt, "failed: " + address.error()};
  if (auto opened = services.open_browser(*address); !opened)
    return {std::nullopt, "failed: couldn't open the browser: " + opened.error()};
  return run_listener_loop(std::move(*listener), state, cancel, services.timings);
}

}  // namespace

SignInResult google_sign_in(GoogleAttempt& state, const SignInServices& services, const std::string& api_url,
                            const std::string& attempt_id) {
  if (attempt_id.empty() || attempt_id.size() > kMaxAttemptId) return fail("no attempt id");

  auto entered = enter_attempt(state, attempt_id);
  if (std::holds_alternative<DuplicateAttempt>(entered)) return fail("duplicate");
  // A joined call does no work of its own and returns whatever the running attempt publishes.
  if (auto* joined = std::get_if<JoinedAttempt>(&entered)) return joined->result->wait();
  const RunningAttempt attempt = std::get<StartedAttempt>(entered).attempt;

  ListenerOutcome outcome;
  auto key = make_proof_key(services.random, services.sha256);
  if (!key)
    outcome.failure = key.error();
  else
    outcome = run_attempt(services, api_url, key->state, key->challenge, *attempt.cancel);

  // The user comes back from the browser to Mirel whatever happened, unless they cancelled here.
  if (!outcome.cancelled) services.show_main_panel();

  // key->verifier is read only when a code arrived, and a code can only come from run_attempt,
  // which runs only when the key was made.
  const SignInResult result =
      outcome.code ? SignInResult(SignInCode{*outcome.code, key->verifier}) : SignInResult(fail(outcome.failure));
  // The result is published before leave_attempt, so callers that joined this attempt receive this
  // attempt's result.
  attempt.result->publish(result);
  leave_attempt(state, attempt);
  return result;
}

}  // namespace mirel::account
