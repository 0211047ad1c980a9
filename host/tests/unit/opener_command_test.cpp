/*
 * Checks that the page's opener|open_url command opens allowed links through the shell and refuses
 * others with an error. It also checks that the opening happens on the main thread. The fake shell
 * records opened addresses and counts opens made off the main thread, and draining its queue runs
 * the posted work.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "app/shell_commands.h"
#include "fakes/fake_capture_protection.h"
#include "fakes/fake_shell.h"

namespace mirel::app {
namespace {

using namespace std::chrono_literals;

// The page's links reach the browser through the main thread, whichever worker took the call.
TEST(OpenerCommand, OpensAllowedLinksOnTheMainThread) {
  platform::fake::FakeShell shell;
  platform::fake::FakeCaptureProtection protection{shell};
  const auto dir = std::filesystem::temp_directory_path() / ("mirel-opener-" + std::to_string(::getpid()));
  App app{builtin_app_config().value(), shell, protection, dir / "state.json"};
  shell.add_window("main");
  register_shell_commands(app);

  // The promise can be captured by reference because call does not return until the reply has
  // arrived.
  auto call = [&](const std::string& url) {
    std::promise<std::string> replied;
    auto reply = replied.get_future();
    app.dispatcher.dispatch(Json{{"cmd", "opener|open_url"}, {"args", {{"url", url}}}}.dump(),
                            bridge::Invocation{"main", nullptr}, [&](const std::string& r) { replied.set_value(r); });
    while (reply.wait_for(1ms) != std::future_status::ready) shell.drain();
    return reply.get();
  };
  EXPECT_EQ(call("https://example.com/help"), R"({"ok":null})");
  // A file: link is refused with its address in the message and never reaches the shell.
  EXPECT_EQ(call("file:///etc/passwd"), R"({"err":"Not allowed to open url file:///etc/passwd"})");
  EXPECT_EQ(shell.opened_urls, std::vector<std::string>{"https://example.com/help"});
  // Zero confirms the allowed link was opened from the drained main-thread queue, not on the
  // worker that took the call.
  EXPECT_EQ(shell.opened_off_main, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mirel::app
