#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "app/app.h"
#include "fakes/fake_capture_protection.h"
#include "fakes/fake_shell.h"

namespace mirel {
namespace {

using namespace std::chrono_literals;

// Destroying the app while commands run: the pools drain first, while the dispatcher and the
// states their tasks use are still whole (ASan shows the use-after-free otherwise).
TEST(AppShutdown, CommandsInFlightFinishWhileTheAppIsDestroyed) {
  platform::fake::FakeShell shell;
  platform::fake::FakeCaptureProtection protection{shell};
  const auto dir = std::filesystem::temp_directory_path() / ("mirel-app-shutdown-" + std::to_string(::getpid()));
  auto app = std::make_unique<app::App>(app::builtin_app_config().value(), shell, protection, dir / "state.json");

  std::promise<void> started;
  // Longer than any small-string buffer: the command's text lives in the dispatcher's table.
  const std::string text(64, 'x');
  app->dispatcher.add("slow_blocking", bridge::RunOn::Blocking,
                      [&started, text](bridge::ArgReader&, const bridge::Invocation&) -> Result<Json> {
                        started.set_value();
                        std::this_thread::sleep_for(200ms);
                        return Json(text);
                      });
  app->dispatcher.add("queued_async", bridge::RunOn::Async,
                      [text](bridge::ArgReader&, const bridge::Invocation&) -> Result<Json> {
                        std::this_thread::sleep_for(50ms);
                        return Json(text);
                      });
  std::atomic<int> replies = 0;
  app->dispatcher.dispatch(R"({"cmd":"slow_blocking"})", bridge::Invocation{"main", nullptr},
                           [&](const std::string&) { ++replies; });
  started.get_future().wait();
  // More async calls than runtime workers: some are still queued when destruction begins.
  for (int i = 0; i < 8; ++i)
    app->dispatcher.dispatch(R"({"cmd":"queued_async"})", bridge::Invocation{"main", nullptr},
                             [&](const std::string&) { ++replies; });

  app.reset();
  shell.drain();
  EXPECT_EQ(replies, 9);
  std::filesystem::remove_all(dir);
}

// A task that posts while its pool is being destroyed gets its work done, not lost or crashed.
TEST(ThreadPoolShutdown, PostsDuringDestructionAreDrained) {
  std::atomic<int> ran = 0;
  for (bool growable : {true, false}) {
    ran = 0;
    {
      ThreadPool pool("mirel-test", growable ? 0 : 1, growable);
      pool.post([&] {
        std::this_thread::sleep_for(100ms);
        for (int i = 0; i < 32; ++i) pool.post([&] { ++ran; });
      });
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(ran, 32) << (growable ? "growable" : "fixed");
  }
}

}  // namespace
}  // namespace mirel
