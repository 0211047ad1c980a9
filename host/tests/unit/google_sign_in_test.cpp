/*
 * Exercises google_sign_in end to end against its real loopback listener. Each call runs on its
 * own std::async thread, and FakeOpener records the start address instead of opening a browser.
 * The tests then act as the browser, or as hostile local clients, over real sockets. Every call
 * shares one GoogleAttempt, which holds the running attempt and the history of ids, so joining,
 * replacing, cancelling and duplicate ids can all be observed. Outcomes are read back from the
 * futures, and panel_shown counts how many times the user was brought back to the app.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <future>

#include "account/google_sign_in.h"
#include "common/base64.h"
#include "fakes/fake_crypto.h"
#include "google_test_browser.h"

namespace mirel::account {
namespace {

using namespace std::chrono_literals;
using testing_browser::Connection;
using testing_browser::FakeOpener;
using testing_browser::get;
using testing_browser::status_line;

class GoogleSignInTest : public testing::Test {
 protected:
  // Shared by every call in a test. That is how a second call with the same id joins, how a new id
  // cancels the running attempt, and how finished ids become duplicates.
  GoogleAttempt state;
  platform::fake::FakeRandom random;
  platform::fake::FakeSha256 sha256;
  FakeOpener opener;
  std::optional<std::string> opener_failure;
  // Atomic because the callback that bumps it runs on a sign-in thread, while the test reads it on
  // its own thread.
  std::atomic<int> panel_shown{0};
  // Long enough never to fire in a test that does not ask for it.
  ListenerTimings timings{60s, 5000ms};
  // A deque keeps the references returned by start valid as later calls are pushed, which a vector
  // could invalidate.
  std::deque<std::future<SignInResult>> calls;

  // The async calls capture this. Each must therefore finish before the fixture's members are
  // destroyed, so TearDown cancels and then waits for all of them.
  void TearDown() override {
    // Nothing keeps waiting on the listener after a failed expectation.
    cancel_attempt(state);
    for (auto& call : calls)
      if (call.valid()) call.wait();
  }

  SignInServices services() {
    return SignInServices{random, sha256,
                          [this](const std::string& url) -> Result<void> {
                            // Setting opener_failure makes the browser refuse to open, with that
                            // text, and nothing is recorded.
                            if (opener_failure) return fail(*opener_failure);
                            opener.open(url);
                            return {};
                          },
                          [this] { ++panel_shown; }, timings};
  }

  std::future<SignInResult>& start(const std::string& id, const std::string& api_url = "http://127.0.0.1:8787") {
    calls.push_back(
        std::async(std::launch::async, [this, id, api_url] { return google_sign_in(state, services(), api_url, id); }));
    return calls.back();
  }

  static std::string failure_of(std::future<SignInResult>& call) {
    auto result = call.get();
    // Success is reported as "code X" and failure as its error text, so one string comparison
    // covers both.
    return result ? "code " + result->code : result.error();
  }
};

TEST_F(GoogleSignInTest, StartAddressCarriesPortChallengeAndStateFromTheProofKey) {
  // The API address is trimmed, and its /api/ path is kept ahead of the start path.
  auto& call = start("attempt-1", "  http://127.0.0.1:8787/api/  ");
  const auto address = opener.wait_for();
  EXPECT_TRUE(address.url.starts_with("http://127.0.0.1:8787/api/v1/auth/google/start?desktop_port=" +
                                      std::to_string(address.port) + "&desktop_challenge="))
      << address.url;
  // 43 characters is a 32-byte SHA-256 digest in unpadded base64url, since 256 bits over 6 bits
  // per character rounds up to 43.
  EXPECT_EQ(address.challenge.size(), 43u);
  EXPECT_EQ(address.state.size(), 32u);
  get(address.port, "/callback?state=" + address.state + "&code=the-code");

  auto result = call.get();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->code, "the-code");
  ASSERT_EQ(result->verifier.size(), 43u);
  // The browser only ever sees the digest of the verifier.
  EXPECT_EQ(address.challenge, base64url(sha256.digest(result->verifier)));
  EXPECT_EQ(address.url.find(result->verifier), std::string::npos);
  EXPECT_EQ(panel_shown, 1);
}

struct CallbackCase {
  std::string name;
  // STATE must appear in every query. Otherwise find returns npos and replace throws before the
  // request is sent.
  std::string query;  // STATE stands for the attempt's state
  std::string outcome;
  std::string status;
  std::string heading;
};

class GoogleCallbackTest : public GoogleSignInTest, public testing::WithParamInterface<CallbackCase> {};

TEST_P(GoogleCallbackTest, EndsTheAttemptWithTheCallbacksOutcomeAndAnswersThePage) {
  const CallbackCase& c = GetParam();
  auto& call = start("attempt");
  const auto address = opener.wait_for();
  std::string query = c.query;
  // Swaps in the live state, which is only known once the browser has been opened.
  query.replace(query.find("STATE"), 5, address.state);

  const std::string page = get(address.port, "/callback?" + query);
  EXPECT_EQ(status_line(page), "HTTP/1.1 " + c.status);
  EXPECT_NE(page.find("<h1>" + c.heading + "</h1>"), std::string::npos) << page;
  EXPECT_EQ(failure_of(call), c.outcome);
  // Every callback outcome brings the user back exactly once, whether it succeeded or failed.
  EXPECT_EQ(panel_shown, 1);
}

// A 200-byte code is the longest accepted. At 201 bytes it becomes the generic "google" error.
const std::string k200(200, 'c');
const std::string k201(201, 'c');
const std::string kSignedIn = "You're signed in to Mirel";
const std::string kNotSignedIn = "Mirel couldn't sign you in";

// An error value is passed through only when it is well formed and no longer than 32 characters.
// Otherwise it, like an empty or missing code, becomes "google". An error beats a code whatever
// their order, and a code is decoded with only its first occurrence used.
INSTANTIATE_TEST_SUITE_P(
    Table, GoogleCallbackTest,
    testing::Values(
        CallbackCase{"CodeOfOneByte", "state=STATE&code=x", "code x", "200 OK", kSignedIn},
        CallbackCase{"CodeOf200Bytes", "state=STATE&code=" + k200, "code " + k200, "200 OK", kSignedIn},
        CallbackCase{"CodeOf201Bytes", "state=STATE&code=" + k201, "google", "200 OK", kNotSignedIn},
        CallbackCase{"EmptyCode", "state=STATE&code=", "google", "200 OK", kNotSignedIn},
        CallbackCase{"ServiceError", "state=STATE&error=access_denied", "access_denied", "200 OK", kNotSignedIn},
        CallbackCase{"MalformedError", "state=STATE&error=Denied!", "google", "200 OK", kNotSignedIn},
        CallbackCase{"ErrorOf33Characters", "state=STATE&error=" + std::string(33, 'e'), "google", "200 OK",
                     kNotSignedIn},
        CallbackCase{"ErrorWinsOverCode", "code=x&error=private&state=STATE", "private", "200 OK", kNotSignedIn},
        CallbackCase{"NeitherCodeNorError", "state=STATE", "google", "200 OK", kNotSignedIn},
        CallbackCase{"DecodedCode", "state=STATE&code=a%2Fb+c%zz&code=second", "code a/b c%zz", "200 OK", kSignedIn}),
    [](const testing::TestParamInfo<CallbackCase>& info) { return info.param.name; });

TEST_F(GoogleSignInTest, RequestsThatAreNotTheCallbackGetNotFoundAndTheAttemptKeepsWaiting) {
  auto& call = start("attempt");
  const auto address = opener.wait_for();
  std::string wrong_state = address.state;
  // Flipping the last character to 'A', or to 'B' when it already is 'A', always gives a state of
  // the same length that differs.
  wrong_state.back() = wrong_state.back() == 'A' ? 'B' : 'A';

  // Each of these is answered 404 without ending the attempt. They include a wrong, missing or
  // 31-character state, another path, POST, a trailing slash, a lowercase method, a bare method,
  // non-HTTP binary bytes and a connection that sends nothing.
  const std::vector<std::string> strays = {
      "GET /callback?state=" + wrong_state + "&code=x HTTP/1.1\r\n\r\n",
      "GET /callback?code=x HTTP/1.1\r\n\r\n",
      "GET /callback?state=" + address.state.substr(0, 31) + "&code=x HTTP/1.1\r\n\r\n",
      "GET /favicon.ico HTTP/1.1\r\n\r\n",
      "POST /callback?state=" + address.state + "&code=x HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
      "GET /callback/?state=" + address.state + "&code=x HTTP/1.1\r\n\r\n",
      "get /callback?state=" + address.state + "&code=x HTTP/1.1\r\n\r\n",
      "GET\r\n\r\n",
      "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03",
      "",
  };
  for (const auto& stray : strays) {
    Connection connection(address.port);
    connection.send(stray);
    // Half-closing tells the listener no more bytes are coming, so it has to answer from what it
    // has.
    connection.finish_sending();
    const std::string page = connection.read_all();
    EXPECT_EQ(status_line(page), "HTTP/1.1 404 Not Found") << stray;
    EXPECT_NE(page.find("<p>Nothing here.</p>"), std::string::npos);
  }
  // A zero wait shows the attempt is still pending after every stray request.
  EXPECT_EQ(call.wait_for(0s), std::future_status::timeout);

  get(address.port, "/callback?state=" + address.state + "&code=real");
  EXPECT_EQ(failure_of(call), "code real");
  EXPECT_EQ(panel_shown, 1);
}

TEST_F(GoogleSignInTest, ARequestSplitOverSeveralPacketsIsReadWhole) {
  auto& call = start("attempt");
  const auto address = opener.wait_for();
  Connection connection(address.port);
  // The request is cut mid-name, mid-value and before the blank line. The listener must buffer
  // until the head is complete.
  for (const std::string& part : {std::string("GET /callback?sta"), "te=" + address.state + "&co",
                                  std::string("de=split HTTP/1.1\r\nHost: 127.0.0.1\r\n"), std::string("\r\n")}) {
    connection.send(part);
    // With TCP_NODELAY set on the connection, the pause makes each part arrive as its own segment.
    std::this_thread::sleep_for(20ms);  // separate segments
  }
  EXPECT_EQ(status_line(connection.read_all()), "HTTP/1.1 200 OK");
  EXPECT_EQ(failure_of(call), "code split");
}

TEST_F(GoogleSignInTest, AnOversizedRequestIsAnsweredNotFoundAndClosed) {
  auto& call = start("attempt");
  const auto address = opener.wait_for();
  // A well-formed callback line, but the head never ends within the read limit.
  const std::string head = "GET /callback?state=" + address.state + "&code=x HTTP/1.1\r\nX-Pad: ";
  Connection connection(address.port);
  // 9000 padding bytes with no blank line push the head past the listener's read limit. The valid
  // callback line at the front is then ignored.
  connection.send(head + std::string(9000, 'a'));
  const std::string page = connection.read_all();  // returns because the server closed
  EXPECT_EQ(status_line(page), "HTTP/1.1 404 Not Found");
  // The oversized request neither ends nor fails the attempt, so a proper callback afterwards
  // still lands.
  EXPECT_EQ(call.wait_for(0s), std::future_status::timeout);

  get(address.port, "/callback?state=" + address.state + "&code=after");
  EXPECT_EQ(failure_of(call), "code after");
}

TEST_F(GoogleSignInTest, HostileLocalTrafficNeitherDelaysNorEndsTheAttempt) {
  auto& call = start("attempt");
  const auto address = opener.wait_for();
  std::vector<Connection> junk;
  // 200 open connections, every odd one sending garbage that never finishes a request line, stay
  // open while the real callback is made.
  for (int i = 0; i < 200; ++i) {
    junk.emplace_back(address.port);
    if (i % 2) junk.back().send("\x01\x02junk that never ends a request");
  }
  // A slow client that starts the real request and never finishes it.
  Connection slow(address.port);
  // This request line ends but the head never does, so the listener must not wait on it before
  // serving other clients.
  slow.send("GET /callback?state=" + address.state + "&code=slow HTTP/1.1\r\n");

  // The real callback arrives while all of them still hold their connections.
  EXPECT_EQ(status_line(get(address.port, "/callback?state=" + address.state + "&code=real")), "HTTP/1.1 200 OK");
  EXPECT_EQ(failure_of(call), "code real");
}

// Thousands of idle local connections take a bounded number of threads, and the callback lands.
TEST_F(GoogleSignInTest, AFloodOfIdleConnectionsDoesNotTakeAThreadEach) {
  auto& call = start("attempt");
  const auto address = opener.wait_for();
  // Thread counts are taken before and after opening 2000 idle connections. Growth has to stay
  // under 100.
  const auto threads = testing_browser::thread_count;
  const auto before = threads();
  std::vector<Connection> idle;
  for (int i = 0; i < 2000; ++i) idle.emplace_back(address.port);
  EXPECT_LT(threads(), before + 100);

  EXPECT_EQ(status_line(get(address.port, "/callback?state=" + address.state + "&code=real")), "HTTP/1.1 200 OK");
  EXPECT_EQ(failure_of(call), "code real");
}

TEST_F(GoogleSignInTest, NoCallbackBeforeTheDeadlineIsATimeoutAndBringsThePanelBack) {
  // Shortening the deadline before start makes the listener give up after 200 ms.
  timings.deadline = 200ms;
  auto& call = start("attempt");
  opener.wait_for();
  EXPECT_EQ(failure_of(call), "timeout");
  // A timeout still brings the user back, unlike a cancel.
  EXPECT_EQ(panel_shown, 1);
}

TEST_F(GoogleSignInTest, ACallWithTheRunningIdJoinsItAndALaterOneIsADuplicate) {
  auto& first = start("same");
  const auto address = opener.wait_for();
  auto& joiner = start("same");
  // Polls under the attempt's mutex until the second call is registered as a waiter. This
  // guarantees the callback arrives after the join, not before it.
  const auto joined = [this] {
    std::lock_guard lock(state.mutex);
    return state.current && state.current->result->waiting() == 1;
  };
  while (!joined()) std::this_thread::sleep_for(1ms);

  get(address.port, "/callback?state=" + address.state + "&code=shared");
  auto a = first.get();
  auto b = joiner.get();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->code, "shared");
  EXPECT_EQ(b->code, a->code);
  EXPECT_EQ(b->verifier, a->verifier);
  // The joiner shares the first call's listener, so only one browser window is opened and the
  // panel is shown once.
  EXPECT_EQ(opener.count(), 1u);
  EXPECT_EQ(panel_shown, 1);
  // Once finished, the id is in the history, and another call with it is refused as a duplicate.
  EXPECT_EQ(failure_of(start("same")), "duplicate");
}

TEST_F(GoogleSignInTest, ANewAttemptCancelsTheRunningOne) {
  auto& older = start("older");
  const auto first = opener.wait_for(1);
  auto& newer = start("newer");
  const auto second = opener.wait_for(2);
  // Being replaced counts as a cancel, so the older call fails with "cancelled" and the panel is
  // not shown.
  EXPECT_EQ(failure_of(older), "cancelled");
  EXPECT_EQ(panel_shown, 0);
  // The new attempt gets a fresh state, so a callback for the old one cannot match.
  EXPECT_NE(first.state, second.state);

  get(second.port, "/callback?state=" + second.state + "&code=newer-code");
  EXPECT_EQ(failure_of(newer), "code newer-code");
  // Ids of replaced attempts are also remembered as duplicates.
  EXPECT_EQ(failure_of(start("older")), "duplicate");
}

TEST_F(GoogleSignInTest, CancelEndsTheRunningAttemptQuietly) {
  cancel_attempt(state);  // nothing running: nothing happens
  EXPECT_FALSE(state.current);

  auto& call = start("attempt");
  opener.wait_for();
  cancel_attempt(state);
  EXPECT_EQ(failure_of(call), "cancelled");
  EXPECT_EQ(panel_shown, 0);
  EXPECT_FALSE(state.current);
  // Cancelling still records the id, so retrying with it is a duplicate.
  EXPECT_EQ(failure_of(start("attempt")), "duplicate");
}

struct LocalFailureCase {
  std::string name;
  std::string api_url;
  std::optional<std::string> opener_failure;
  std::optional<std::string> random_failure;
  std::string outcome;
};

class GoogleLocalFailureTest : public GoogleSignInTest, public testing::WithParamInterface<LocalFailureCase> {};

// Failures before any callback, from the address, the browser or randomness, still bring the user
// back once. They also leave no current attempt and still record the id as used.
TEST_P(GoogleLocalFailureTest, FailsWithTheTextAndStillReturnsTheUserToMirel) {
  const LocalFailureCase& c = GetParam();
  opener_failure = c.opener_failure;
  random.failure = c.random_failure;
  auto& call = start("attempt", c.api_url);
  EXPECT_EQ(failure_of(call), c.outcome);
  EXPECT_EQ(panel_shown, 1);
  EXPECT_FALSE(state.current);
  EXPECT_EQ(failure_of(start("attempt")), "duplicate");
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoogleLocalFailureTest,
    testing::Values(
        LocalFailureCase{"FtpScheme", "ftp://files.example.com", {}, {}, "failed: the server address isn't valid"},
        LocalFailureCase{"NotAnAddress", "not an address", {}, {}, "failed: the server address isn't valid"},
        LocalFailureCase{"Empty", "   ", {}, {}, "failed: the server address isn't valid"},
        LocalFailureCase{"BrowserWontOpen",
                         "https://api.example.com",
                         "no default browser",
                         {},
                         "failed: couldn't open the browser: no default browser"},
        LocalFailureCase{
            "NoRandomness", "https://api.example.com", {}, "entropy exhausted", "no randomness: entropy exhausted"}),
    [](const testing::TestParamInfo<LocalFailureCase>& info) { return info.param.name; });

TEST_F(GoogleSignInTest, AttemptIdsMustBeOneTo64Bytes) {
  // Ids of 0 and 65 bytes are refused before any browser is opened or the panel is shown. 64 bytes
  // is the longest accepted.
  EXPECT_EQ(failure_of(start("")), "no attempt id");
  EXPECT_EQ(failure_of(start(std::string(65, 'x'))), "no attempt id");
  EXPECT_EQ(opener.count(), 0u);
  EXPECT_EQ(panel_shown, 0);

  auto& call = start(std::string(64, 'x'));
  opener.wait_for();
  cancel_attempt(state);
  EXPECT_EQ(failure_of(call), "cancelled");
}

// Drives enter_attempt and leave_attempt directly, without a listener or threads.
TEST(GoogleAttemptHistory, KeepsTheLast16Ids) {
  GoogleAttempt state;
  for (int i = 0; i < 17; ++i) {
    auto entered = enter_attempt(state, "id-" + std::to_string(i));
    ASSERT_TRUE(std::holds_alternative<StartedAttempt>(entered));
    leave_attempt(state, std::get<StartedAttempt>(entered).attempt);
  }
  // Seventeen ids go in but the history holds 16, so the oldest, id-0, is dropped and may start
  // again while id-1 is still a duplicate.
  EXPECT_EQ(state.history.size(), 16u);
  EXPECT_TRUE(std::holds_alternative<StartedAttempt>(enter_attempt(state, "id-0")));
  EXPECT_TRUE(std::holds_alternative<DuplicateAttempt>(enter_attempt(state, "id-1")));
}

}  // namespace
}  // namespace mirel::account
