/*
 * Tests the start_capture and stop_capture commands end to end. Each test sends a JSON command
 * through the app's dispatcher as if from the "main" window, pumps the fake shell until the reply
 * promise resolves, and reads the scripts the shell ran in that window to find streamed events.
 * The fixture wires one CaptureBackend to shared fake devices (a mic at level 100, speakers at
 * 200) and the real steady clock, so channel threads run in real time. TearDown stops any capture,
 * waits for open streams to close, and deletes the per-process temp directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "app/capture_commands.h"
#include "fakes/fake_capture_devices.h"
#include "fakes/fake_capture_protection.h"
#include "fakes/fake_shell.h"

namespace mirel::app {
namespace {

using namespace std::chrono_literals;
using platform::AudioDirection;

// start_capture and stop_capture through the bridge, on fake devices in real time.
class CaptureCommands : public testing::Test {
 protected:
  platform::fake::FakeShell shell;
  platform::fake::FakeCaptureProtection protection{shell};
  std::shared_ptr<platform::Clock> clock = platform::shared_steady_clock();
  std::shared_ptr<platform::fake::FakeCaptureDevices> devices =
      std::make_shared<platform::fake::FakeCaptureDevices>(clock);
  // The process id in the directory name keeps test processes running in parallel from sharing one
  // window-state file.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mirel-capture-commands-" + std::to_string(::getpid()));
  App app{builtin_app_config().value(), shell, protection, dir / "window-state.json"};
  std::shared_ptr<audio::CaptureBackend> backend = std::make_shared<audio::CaptureBackend>();

  void SetUp() override {
    shell.add_window("main");
    devices->add(AudioDirection::Input, "mic", "Mic", 100);
    devices->add(AudioDirection::Output, "speakers", "Speakers", 200);
    devices->set_default(AudioDirection::Input, "mic");
    devices->set_default(AudioDirection::Output, "speakers");
    // One fake serves both as the endpoint list and as the stream opener, so a device that is
    // removed or made to fail affects both the lookup and the open.
    backend->endpoints = devices;
    backend->streams = devices;
    backend->clock = clock;
    // Diagnostic lines are dropped here; the endpoint tests are the ones that check them.
    backend->diagnostics = [](const std::string&) {};
    register_capture_commands(app, backend);
  }
  void TearDown() override {
    // With no captureId the stop applies to whatever capture holds the slot, so a test that left
    // one running is still cleaned up.
    call("stop_capture");
    // Streams close on the channel threads after the stop, so this polls for up to 300 × 10 ms = 3
    // s before the directory is removed.
    for (int i = 0; i < 300 && devices->open_streams() > 0; ++i) std::this_thread::sleep_for(10ms);
    std::filesystem::remove_all(dir);
  }

  // The reply callback may run after send returns, so the promise lives in a shared_ptr owned by
  // the callback rather than on this stack frame.
  std::future<std::string> send(const std::string& command, const Json& args = Json::object()) {
    auto replied = std::make_shared<std::promise<std::string>>();
    auto reply = replied->get_future();
    app.dispatcher.dispatch(Json{{"cmd", command}, {"args", args}}.dump(),
                            bridge::Invocation{"main", shell.window("main")->outlet},
                            [replied](const std::string& r) { replied->set_value(r); });
    return reply;
  }
  // Polls the future 1 ms at a time and drains the shell between polls, so work queued on the
  // shell can run and deliver the reply. It returns false once the limit passes, leaving the
  // future unresolved.
  bool await(std::future<std::string>& reply, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (reply.wait_for(1ms) != std::future_status::ready) {
      shell.drain();
      if (std::chrono::steady_clock::now() > until) return false;
    }
    return true;
  }
  // The one-hour limit makes this a plain blocking call; get() then returns the raw reply JSON
  // text.
  std::string call(const std::string& command, const Json& args = Json::object()) {
    auto reply = send(command, args);
    await(reply, std::chrono::hours(1));
    return reply.get();
  }

  // Draining first runs any queued scripts, so events sent to the channel show up in the returned
  // text.
  std::string page_text() {
    shell.drain();
    std::string all;
    for (const auto& script : shell.window("main")->scripts) all += script;
    return all;
  }
};

TEST_F(CaptureCommands, StartStreamsEventsToTheChannelAndStopEndsTheCapture) {
  // captureId 5 is the id that the later stop_capture must match; "__CHANNEL__:7" names where
  // events go.
  EXPECT_EQ(call("start_capture", {{"captureId", 5}, {"systemAudio", true}, {"onEvent", "__CHANNEL__:7"}}),
            R"({"ok":{"mic":true,"system":true,"micError":null,"systemError":null}})");
  EXPECT_TRUE(app.capture.busy());
  // Frames arrive on the channel thread, so this polls up to 3 s for the first one.
  for (int i = 0; i < 300 && page_text().find(R"("kind":"frame")") == std::string::npos; ++i)
    std::this_thread::sleep_for(10ms);
  // The mic reports on channel 0 with its device's friendly name before any frame.
  EXPECT_NE(page_text().find(R"({"kind":"status","channel":0,"state":"active","device":"Mic"})"), std::string::npos);
  EXPECT_NE(page_text().find(R"("kind":"frame")"), std::string::npos);

  // A stop with a different id still answers ok, so the caller cannot tell from the reply whether
  // anything stopped.
  EXPECT_EQ(call("stop_capture", {{"captureId", 6}}), R"({"ok":null})");
  EXPECT_TRUE(app.capture.busy()) << "another id leaves the capture alone";
  EXPECT_EQ(call("stop_capture", {{"captureId", 5}}), R"({"ok":null})");
  EXPECT_FALSE(app.capture.busy());
  // The slot is idle as soon as the stop returns, but the device streams close later on their
  // threads, hence the wait before counting them.
  for (int i = 0; i < 300 && devices->open_streams() > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(devices->open_streams(), 0);
}

TEST_F(CaptureCommands, RefusedStartsLeaveTheSlotIdle) {
  // An install holds the state, so the start is refused with the update text, and end_install must
  // run before the next start can claim the slot.
  ASSERT_TRUE(app.capture.begin_install());
  EXPECT_EQ(call("start_capture", {{"captureId", 1}, {"systemAudio", false}, {"onEvent", "__CHANNEL__:1"}}),
            R"({"err":"Mirel is restarting to finish an update."})");
  app.capture.end_install();

  // When both channels fail, the command returns the microphone's error rather than a partial
  // result, and the slot is given back.
  devices->fail_opens("mic", "Access denied (0x80070005)");
  devices->fail_opens("speakers", "Device in use (0x8889000A)");
  EXPECT_EQ(call("start_capture", {{"captureId", 2}, {"systemAudio", true}, {"onEvent", "__CHANNEL__:1"}}),
            R"j({"err":"Microphone unavailable: Access denied (0x80070005)"})j");
  EXPECT_FALSE(app.capture.busy());
}

TEST_F(CaptureCommands, StartsWaitingOnDevicesLeaveTheRuntimeFree) {
  // Starts whose devices hang until released: more of them than the runtime has workers.
  backend->start_wait = std::chrono::minutes(2);
  devices->hang_opens(true);
  // An async command that must still be answered while the four starts are blocked, which shows
  // they are not occupying the runtime's workers.
  app.dispatcher.add("ping", bridge::RunOn::Async,
                     [](bridge::ArgReader&, const bridge::Invocation&) -> Result<Json> { return Json("pong"); });
  std::vector<std::future<std::string>> starts;
  for (int id = 1; id <= 4; ++id)
    starts.push_back(send("start_capture", {{"captureId", id}, {"systemAudio", false}, {"onEvent", "__CHANNEL__:1"}}));
  // Waits up to 5 s until all four starts have reached the device and hang there.
  for (int i = 0; i < 500 && devices->opens() < 4; ++i) std::this_thread::sleep_for(10ms);

  auto ping = send("ping");
  const bool answered = await(ping, 30s);
  // The hang is lifted before the assert, so the starts can still finish and TearDown can stop
  // them even if the ping was never answered.
  devices->hang_opens(false);
  ASSERT_TRUE(answered) << "an async command waited behind capture starts";
  EXPECT_EQ(ping.get(), R"({"ok":"pong"})");

  // Each newer start claims the slot and stops the older one, so of the four, exactly one should
  // run and the rest get the "stopped before it started" error. The count does not depend on which
  // id wins.
  int running = 0;
  for (auto& start : starts) {
    await(start, std::chrono::hours(1));
    const auto reply = start.get();
    if (reply == R"({"ok":{"mic":true,"system":false,"micError":null,"systemError":null}})")
      ++running;
    else
      EXPECT_EQ(reply, R"({"err":"Audio capture was stopped before it started."})");
  }
  EXPECT_EQ(running, 1);
}

}  // namespace
}  // namespace mirel::app
