/*
 * Drives the close-request flow over a fake shell. offer_close_to_page sends a close-requested
 * event to the main window's page and queues a delayed task. The page can answer with
 * window|prevent_close through the dispatcher. When the delayed task runs, the app quits with
 * status zero unless an answer to that same request has arrived. The fixture builds an App from
 * the built-in config, registers the close commands and removes its per-process temp directory at
 * the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "app/close_request.h"
#include "app/quit_flow.h"
#include "fakes/fake_capture_protection.h"
#include "fakes/fake_shell.h"

namespace mirel::app {
namespace {

using namespace std::chrono_literals;

class CloseRequest : public testing::Test {
 protected:
  platform::fake::FakeShell shell;
  platform::fake::FakeCaptureProtection protection{shell};
  // Adding the process id keeps test processes that run in parallel from sharing one state
  // directory.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mirel-close-" + std::to_string(::getpid()));
  App app{builtin_app_config().value(), shell, protection, dir / "window-state.json"};

  void SetUp() override {
    shell.add_window("main");
    register_close_commands(app);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void page_takes_over() {
    std::promise<std::string> replied;
    auto reply = replied.get_future();
    app.dispatcher.dispatch(R"({"cmd":"window|prevent_close","args":{}})",
                            bridge::Invocation{"main", shell.window("main")->outlet},
                            [&](const std::string& r) { replied.set_value(r); });
    while (reply.wait_for(1ms) != std::future_status::ready) shell.drain();
    ASSERT_EQ(reply.get(), R"({"ok":null})");
  }
  void wait_passes() {
    // The delayed tasks are taken out before any of them runs, so a task scheduled during this
    // pass is not run in it. Each task must have been queued with kCloseAnswerWait.
    auto delayed = std::move(shell.delayed);
    shell.delayed.clear();
    for (auto& [delay, task] : delayed) {
      EXPECT_EQ(delay, kCloseAnswerWait);
      task();
    }
  }
};

TEST_F(CloseRequest, ThePageIsAskedAndKeepsMirelRunningWhenItAnswers) {
  ASSERT_TRUE(offer_close_to_page(app, "main"));
  shell.drain();
  ASSERT_EQ(shell.window("main")->scripts,
            std::vector<std::string>{R"(window.__MIREL_IPC__.event("close-requested",null);)"});
  page_takes_over();
  // The page answered this request, so the finished wait leaves quit_code unset.
  wait_passes();
  EXPECT_FALSE(shell.quit_code);
}

TEST_F(CloseRequest, WithoutAnAnswerMirelEndsWithStatusZero) {
  ASSERT_TRUE(offer_close_to_page(app, "main"));
  // No answer came before the delayed task ran, so it ends the app with status zero.
  wait_passes();
  EXPECT_EQ(shell.quit_code, 0);
}

TEST_F(CloseRequest, AnAnswerToAnEarlierRequestDoesNotCoverANewOne) {
  ASSERT_TRUE(offer_close_to_page(app, "main"));
  page_takes_over();
  // The second offer starts a new request, so the prevent_close sent for the first one does not
  // stop the quit.
  ASSERT_TRUE(offer_close_to_page(app, "main"));
  wait_passes();
  EXPECT_EQ(shell.quit_code, 0);
}

TEST_F(CloseRequest, OtherWindowsAndAPanelWithoutAPageCloseAsUsual) {
  shell.add_window("region");
  // For a window other than main, and for main once its outlet is null, the offer returns false
  // and no wait is queued.
  EXPECT_FALSE(offer_close_to_page(app, "region"));
  shell.window("main")->outlet = nullptr;
  EXPECT_FALSE(offer_close_to_page(app, "main"));
  EXPECT_TRUE(shell.delayed.empty());
}

}  // namespace
}  // namespace mirel::app
