/*
 * Runs the browser sign-in against BCrypt randomness and SHA-256 and the real loopback listener.
 * The first test runs google_sign_in on a second thread and waits for the fake opener to receive
 * the sign-in URL. It then plays the browser: a stray request first, then the callback, and it
 * checks the code and verifier that come back. The second test opens a listener directly and ends
 * its loop by cancelling it.
 */
#include <gtest/gtest.h>

#include <future>

#include "account/google_sign_in.h"
#include "common/base64.h"
#include "google_test_browser.h"
#include "platform/windows/account/bcrypt_crypto.h"

namespace mirel::account {
namespace {

using namespace std::chrono_literals;

// The browser sign-in on the system's own parts: BCrypt for the proof key, the Winsock listener
// for the callback, driven the way a browser does over 127.0.0.1.
TEST(WindowsSignIn, ListenerAcceptsTheCallbackAndAnswersStrayRequests) {
  platform::windows::BcryptRandom random;
  platform::windows::BcryptSha256 sha256;
  testing_browser::FakeOpener opener;
  GoogleAttempt state;
  const SignInServices services{random, sha256,
                                [&](const std::string& url) -> Result<void> {
                                  opener.open(url);
                                  return {};
                                },
                                [] {}, ListenerTimings{60s, 5000ms}};
  // google_sign_in blocks until the callback arrives, so it runs on its own thread while this
  // thread acts as the browser.
  auto call = std::async(std::launch::async,
                         [&] { return google_sign_in(state, services, "http://127.0.0.1:8787", "attempt-1"); });
  // Returns once the opener has been handed the URL, and yields the port, state and challenge used
  // below.
  const auto address = opener.wait_for();

  // A request for another path is answered 404 and does not end the wait; the callback that
  // follows still succeeds.
  EXPECT_EQ(testing_browser::status_line(testing_browser::get(address.port, "/favicon.ico")), "HTTP/1.1 404 Not Found");
  const auto page = testing_browser::get(address.port, "/callback?state=" + address.state + "&code=the-code");
  EXPECT_EQ(testing_browser::status_line(page), "HTTP/1.1 200 OK");

  auto result = call.get();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->code, "the-code");
  // The challenge carried in the URL must be the base64url SHA-256 of the returned verifier, so
  // both come from one proof key.
  EXPECT_EQ(address.challenge, base64url(sha256.digest(result->verifier)));
  // The listener is closed once the attempt is over.
  EXPECT_THROW(testing_browser::Connection{address.port}, std::runtime_error);
}

TEST(WindowsSignIn, CancellingEndsTheWait) {
  auto listener = platform::open_loopback_server();
  ASSERT_TRUE(listener) << listener.error();
  EXPECT_GT((*listener)->port(), 0);
  std::atomic<bool> cancel{false};
  auto outcome = std::async(std::launch::async, [&] {
    return run_listener_loop(std::move(*listener), "state", cancel, ListenerTimings{60s, 5000ms});
  });
  // Set right after the loop starts, possibly before it waits at all; either way the outcome must
  // be a cancel, not a timeout.
  cancel = true;
  const auto ended = outcome.get();
  EXPECT_TRUE(ended.cancelled);
  EXPECT_EQ(ended.failure, "cancelled");
}

}  // namespace
}  // namespace mirel::account
