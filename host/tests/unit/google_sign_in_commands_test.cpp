/*
 * Drives google_sign_in and google_sign_in_cancel through the app's command dispatcher, as the
 * page would. Replies arrive through a callback, and a promise turns each one into a future. The
 * fixture's wait keeps draining the fake shell's main-thread queue until that future is ready.
 * Once the fake shell has recorded a browser address, it can act as the browser by calling the
 * real loopback listener.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "app/account_commands.h"
#include "fakes/fake_capture_protection.h"
#include "fakes/fake_credentials.h"
#include "fakes/fake_crypto.h"
#include "fakes/fake_shell.h"
#include "google_test_browser.h"

namespace mirel::app {
namespace {

using namespace std::chrono_literals;

// google_sign_in and its cancel through the bridge; the fake shell's opener plays the browser.
class GoogleSignInCommandsTest : public testing::Test {
 protected:
  platform::fake::FakeShell shell;
  platform::fake::FakeCaptureProtection protection{shell};
  platform::fake::FakeCredentialStore credentials;
  platform::fake::FakeRandom random;
  platform::fake::FakeSha256 sha256;
  // The process id in the folder name keeps parallel test runs from sharing the window-state file
  // that TearDown deletes.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mirel-google-cmd-" + std::to_string(::getpid()));
  App app{builtin_app_config().value(), shell, protection, dir / "window-state.json"};

  void SetUp() override {
    shell.add_window("main");
    // The 60 s deadline is long enough that no test here reaches it by accident.
    register_account_commands(app, {credentials, random, sha256}, account::ListenerTimings{60s, 5000ms});
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::future<std::string> dispatch(const Json& message) {
    // The promise is held through a shared_ptr because std::function needs a copyable callable and
    // a promise cannot be copied. The reply may also arrive after dispatch has returned.
    auto replied = std::make_shared<std::promise<std::string>>();
    app.dispatcher.dispatch(message.dump(), bridge::Invocation{"main", nullptr},
                            [replied](const std::string& r) { replied->set_value(r); });
    return replied->get_future();
  }

  // Runs the fake main loop until the reply comes, doing `meanwhile` once the browser opened.
  Json wait(std::future<std::string>& reply, const std::function<void(const std::string& url)>& meanwhile = {}) {
    // acted makes sure meanwhile runs once, for the first address opened, even though the loop
    // keeps spinning.
    bool acted = false;
    while (reply.wait_for(1ms) != std::future_status::ready) {
      shell.drain();
      if (meanwhile && !acted && !shell.opened_urls.empty()) {
        acted = true;
        meanwhile(shell.opened_urls.front());
      }
    }
    return Json::parse(reply.get());
  }

  Json sign_in_message(const std::string& attempt) {
    return Json{{"cmd", "google_sign_in"}, {"args", {{"apiUrl", "http://127.0.0.1:8787"}, {"attempt", attempt}}}};
  }
};

TEST_F(GoogleSignInCommandsTest, ReturnsCodeThenVerifierAndBringsThePanelForward) {
  auto reply = dispatch(sign_in_message("a1"));
  const Json answer = wait(reply, [](const std::string& url) {
    const auto address = account::testing_browser::read_start_address(url);
    account::testing_browser::get(address.port, "/callback?state=" + address.state + "&code=abc");
  });
  ASSERT_TRUE(answer.contains("ok")) << answer.dump();
  // A success carries exactly two keys, code and verifier. The verifier's 43 characters are the
  // length of 32 bytes in unpadded base64url.
  ASSERT_EQ(answer["ok"].size(), 2u);
  EXPECT_EQ(answer["ok"].begin().key(), "code");
  EXPECT_EQ(answer["ok"]["code"], "abc");
  EXPECT_EQ(answer["ok"]["verifier"].get<std::string>().size(), 43u);
  // After the callback, the main window must be shown and focused, which returns the user to the
  // app.
  const auto* main = shell.window("main");
  EXPECT_TRUE(main->flags.visible);
  EXPECT_TRUE(main->flags.focused);
}

TEST_F(GoogleSignInCommandsTest, CancelCommandEndsTheAttemptWithoutShowingThePanel) {
  // Cancelling with nothing running still succeeds, with a null result.
  auto idle_cancel = dispatch(Json{{"cmd", "google_sign_in_cancel"}});
  EXPECT_EQ(wait(idle_cancel), Json::parse(R"({"ok":null})"));
  auto reply = dispatch(sign_in_message("a2"));
  // The cancel is sent as a separate dispatch while the sign-in call is still waiting, and its own
  // reply is ignored.
  const Json answer = wait(reply, [this](const std::string&) {
    app.dispatcher.dispatch(R"({"cmd":"google_sign_in_cancel"})", bridge::Invocation{"main", nullptr},
                            [](const std::string&) {});
  });
  EXPECT_EQ(answer, Json::parse(R"({"err":"cancelled"})"));
  // A cancelled attempt leaves the main window hidden.
  EXPECT_FALSE(shell.window("main")->flags.visible);
}

TEST_F(GoogleSignInCommandsTest, ArgumentsAreCheckedFirst) {
  // Leaving out attempt fails argument checking, so no listener is started and no browser is
  // opened.
  auto reply = dispatch(Json{{"cmd", "google_sign_in"}, {"args", {{"apiUrl", "http://127.0.0.1:8787"}}}});
  EXPECT_EQ(wait(reply)["err"],
            "invalid args `attempt` for command `google_sign_in`: command google_sign_in missing required key attempt");
}

}  // namespace
}  // namespace mirel::app
