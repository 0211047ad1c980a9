#pragma once

#include <functional>
#include <string>

#include "account/google_attempt.h"
#include "account/loopback_listener.h"
#include "platform/crypto.h"

namespace mirel::account {

// What a browser sign-in needs from around it.
struct SignInServices {
  platform::SystemRandom& random;
  platform::Sha256& sha256;
  // Opens the address in the user's default browser; fails with the opener's text.
  std::function<Result<void>(const std::string& url)> open_browser;
  // Brings Mirel's panel forward once the browser part is over.
  std::function<void()> show_main_panel;
  ListenerTimings timings{};
};

// Signs in with Google through the system browser: opens the service's start page, waits on a
// loopback listener for the callback and returns the code with the proof-key verifier. A call
// with the id of the running attempt waits for the same outcome; failures are the texts of the
// attempt table ("cancelled", "timeout", "duplicate", "no attempt id", "google", the service's
// error code, "failed: …", "no randomness: …").
SignInResult google_sign_in(GoogleAttempt& state, const SignInServices& services, const std::string& api_url,
                            const std::string& attempt_id);

}  // namespace mirel::account
