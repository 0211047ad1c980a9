#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "app/capture_commands.h"
#include "platform/fake/fake_capture_devices.h"
#include "platform/fake/fake_capture_protection.h"
#include "platform/fake/fake_shell.h"

namespace mirel::app {
namespace {

using namespace std::chrono_literals;
using platform::AudioDirection;

// start_capture and stop_capture through the bridge, on fake devices in real time.
class CaptureCommands : public testing::Test {
 protected:
  platform::fake::FakeShell shell;
  platform::fake::FakeCaptureProtection protection{shell};
  std::shared_ptr<platform::Clock> clock{&platform::steady_clock(), [](platform::Clock*) {}};
  std::shared_ptr<platform::fake::FakeCaptureDevices> devices =
      std::make_shared<platform::fake::FakeCaptureDevices>(clock);
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mirel-capture-commands-" + std::to_string(::getpid()));
  App app{builtin_app_config().value(), shell, protection, dir / "window-state.json"};

  void SetUp() override {
    shell.add_window("main");
    devices->add(AudioDirection::Input, "mic", "Mic", 100);
    devices->add(AudioDirection::Output, "speakers", "Speakers", 200);
    devices->set_default(AudioDirection::Input, "mic");
    devices->set_default(AudioDirection::Output, "speakers");
    auto backend = std::make_shared<audio::CaptureBackend>();
    backend->endpoints = devices;
    backend->streams = devices;
    backend->clock = clock;
    backend->diagnostics = [](const std::string&) {};
    register_capture_commands(app, backend);
  }
  void TearDown() override {
    call("stop_capture");
    for (int i = 0; i < 300 && devices->open_streams() > 0; ++i) std::this_thread::sleep_for(10ms);
    std::filesystem::remove_all(dir);
  }

  std::string call(const std::string& command, const Json& args = Json::object()) {
    std::promise<std::string> replied;
    auto reply = replied.get_future();
    app.dispatcher.dispatch(Json{{"cmd", command}, {"args", args}}.dump(),
                            bridge::Invocation{"main", shell.window("main")->outlet},
                            [&](const std::string& r) { replied.set_value(r); });
    while (reply.wait_for(1ms) != std::future_status::ready) shell.drain();
    return reply.get();
  }

  std::string page_text() {
    shell.drain();
    std::string all;
    for (const auto& script : shell.window("main")->scripts) all += script;
    return all;
  }
};

TEST_F(CaptureCommands, StartStreamsEventsToTheChannelAndStopEndsTheCapture) {
  EXPECT_EQ(call("start_capture", {{"captureId", 5}, {"systemAudio", true}, {"onEvent", "__CHANNEL__:7"}}),
            R"({"ok":{"mic":true,"system":true,"micError":null,"systemError":null}})");
  EXPECT_TRUE(app.capture.busy());
  for (int i = 0; i < 300 && page_text().find(R"("kind":"frame")") == std::string::npos; ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_NE(page_text().find(R"({"kind":"status","channel":0,"state":"active","device":"Mic"})"), std::string::npos);
  EXPECT_NE(page_text().find(R"("kind":"frame")"), std::string::npos);

  EXPECT_EQ(call("stop_capture", {{"captureId", 6}}), R"({"ok":null})");
  EXPECT_TRUE(app.capture.busy()) << "another id leaves the capture alone";
  EXPECT_EQ(call("stop_capture", {{"captureId", 5}}), R"({"ok":null})");
  EXPECT_FALSE(app.capture.busy());
  for (int i = 0; i < 300 && devices->open_streams() > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(devices->open_streams(), 0);
}

TEST_F(CaptureCommands, RefusedStartsLeaveTheSlotIdle) {
  ASSERT_TRUE(app.capture.begin_install());
  EXPECT_EQ(call("start_capture", {{"captureId", 1}, {"systemAudio", false}, {"onEvent", "__CHANNEL__:1"}}),
            R"({"err":"Mirel is restarting to finish an update."})");
  app.capture.end_install();

  devices->fail_opens("mic", "Access denied (0x80070005)");
  devices->fail_opens("speakers", "Device in use (0x8889000A)");
  EXPECT_EQ(call("start_capture", {{"captureId", 2}, {"systemAudio", true}, {"onEvent", "__CHANNEL__:1"}}),
            R"j({"err":"Microphone unavailable: Access denied (0x80070005)"})j");
  EXPECT_FALSE(app.capture.busy());
}

}  // namespace
}  // namespace mirel::app
