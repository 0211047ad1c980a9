/*
 * Runs the audio catalog commands end to end through the app's dispatcher, with fake endpoints,
 * sessions, processes and icons in place of the platform. The fixture builds an App on a fake
 * shell and registers the catalog commands with the four fakes. Its call helper dispatches one
 * command from the main window and waits for the reply. The tests pin the exact reply JSON for
 * error prefixes, device and app lists, level snapshots, and the per-executable icon cache with
 * the extractions it performs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "app/audio_catalog_commands.h"
#include "fakes/fake_app_icons.h"
#include "fakes/fake_audio_endpoints.h"
#include "fakes/fake_audio_sessions.h"
#include "fakes/fake_capture_protection.h"
#include "fakes/fake_processes.h"
#include "fakes/fake_shell.h"

namespace mirel::app {
namespace {

using namespace std::chrono_literals;
using platform::AudioDirection;

// The catalog commands through the bridge, on fake devices, sessions, processes and icons.
class AudioCatalogCommands : public testing::Test {
 protected:
  platform::fake::FakeShell shell;
  platform::fake::FakeCaptureProtection protection{shell};
  // Shared pointers let the registered commands and the test hold the same fakes, so each test can
  // configure them after SetUp.
  std::shared_ptr<platform::fake::FakeAudioEndpoints> endpoints =
      std::make_shared<platform::fake::FakeAudioEndpoints>();
  std::shared_ptr<platform::fake::FakeAudioSessions> sessions = std::make_shared<platform::fake::FakeAudioSessions>();
  std::shared_ptr<platform::fake::FakeProcesses> processes = std::make_shared<platform::fake::FakeProcesses>(400);
  std::shared_ptr<platform::fake::FakeAppIcons> icons = std::make_shared<platform::fake::FakeAppIcons>();
  // A pid-specific directory keeps parallel test processes from sharing the window-state file;
  // TearDown deletes it.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mirel-audio-catalog-" + std::to_string(::getpid()));
  // Declared after shell, protection and dir, so those members are already constructed when the
  // App is built from them.
  App app{builtin_app_config().value(), shell, protection, dir / "window-state.json"};

  void SetUp() override {
    shell.add_window("main");
    register_audio_catalog_commands(app, {endpoints, sessions, processes, icons});
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The loop drains the shell every millisecond until the promise is set, rather than blocking on
  // the future.
  std::string call(const std::string& command, const Json& args = Json::object()) {
    std::promise<std::string> replied;
    auto reply = replied.get_future();
    app.dispatcher.dispatch(Json{{"cmd", command}, {"args", args}}.dump(), bridge::Invocation{"main", nullptr},
                            [&](const std::string& r) { replied.set_value(r); });
    while (reply.wait_for(1ms) != std::future_status::ready) shell.drain();
    return reply.get();
  }
};

TEST_F(AudioCatalogCommands, FailuresCarryTheirPrefixAndTheSystemText) {
  const std::string refused = "Connection refused (0x80040206)";
  // Both fakes fail with the same text, so every command's reply shows its own prefix followed by
  // that text unchanged.
  endpoints->set_failure(refused);
  sessions->set_failure(refused);
  struct Case {
    const char* command;
    std::string reply;
  };
  for (const Case& c :
       {Case{"list_audio_devices", "Couldn't list audio devices: "},
        Case{"list_output_devices", "Couldn't list audio devices: "},
        Case{"list_audio_apps", "Couldn't list audio apps: "}, Case{"audio_levels", "Couldn't read audio levels: "}})
    EXPECT_EQ(call(c.command), (Json{{"err", c.reply + refused}}.dump())) << c.command;
}

TEST_F(AudioCatalogCommands, ListsAnswerWithTheirRecords) {
  endpoints->set_devices(AudioDirection::Input, {{"mic", "Virtual Microphone"}});
  endpoints->set_devices(AudioDirection::Output, {{"headset", "Headset"}, {"speakers", "Speakers"}});
  endpoints->set_default(AudioDirection::Input, platform::AudioRole::Console, "mic");
  endpoints->set_default(AudioDirection::Output, platform::AudioRole::Console, "speakers");
  processes->set_entries({{10, 1, "explorer.exe"}, {100, 10, "zoom.exe"}});
  sessions->set_sessions({{100, true}});
  sessions->set_peaks({{{"headset", 0.0f}, {"speakers", 0.5f}}, {{100, 0.5f}}});

  EXPECT_EQ(call("list_audio_devices"),
            R"({"ok":[{"id":"mic","name":"Virtual Microphone","isDefault":true,"isCommunications":false}]})");
  EXPECT_EQ(call("list_output_devices"),
            R"({"ok":[{"id":"speakers","name":"Speakers","isDefault":true,"isCommunications":false},)"
            R"({"id":"headset","name":"Headset","isDefault":false,"isCommunications":false}]})");
  // Only pid 100 has a session, so explorer.exe is absent; the entry carries the display name
  // alongside the executable.
  EXPECT_EQ(call("list_audio_apps"), R"({"ok":[{"pid":100,"exe":"zoom.exe","name":"Zoom","active":true}]})");
  // default_output repeats the speakers' 0.5 because they are the console default, and
  // communications is 0 with no default for that role.
  EXPECT_EQ(call("audio_levels"), R"({"ok":{"apps":[{"pid":100,"peak":0.5}],"outputs":[{"id":"headset","peak":0},)"
                                  R"({"id":"speakers","peak":0.5}],"default_output":0.5,"communications":0}})");
}

platform::IconBitmaps solid_icon(std::uint8_t blue, std::uint8_t green, std::uint8_t red, std::uint8_t alpha) {
  platform::IconBitmaps icon;
  for (std::size_t i = 0; i < icon.color.size(); i += 4) {
    icon.color[i] = blue;
    icon.color[i + 1] = green;
    icon.color[i + 2] = red;
    icon.color[i + 3] = alpha;
  }
  return icon;
}

// Pids 100 and 101 share an image path, so the second call returns the same reply without a new
// extraction. The path without an icon is extracted once and its null answer is remembered. Pid
// 999 has no path, so nothing is extracted for it.
TEST_F(AudioCatalogCommands, AppIconIsCachedPerExecutable) {
  processes->set_image_path(100, "/usr/bin/zoom");
  processes->set_image_path(101, "/usr/bin/zoom");
  processes->set_image_path(200, "/usr/bin/no-icon");
  icons->set_icon("/usr/bin/zoom", solid_icon(1, 2, 3, 255));

  const std::string first = call("app_icon", {{"pid", 100}});
  const Json icon = Json::parse(first)["ok"];
  ASSERT_TRUE(icon.is_string());
  EXPECT_TRUE(icon.get<std::string>().starts_with("data:image/png;base64,iVBORw0KGgo")) << icon;
  EXPECT_EQ(call("app_icon", {{"pid", 101}}), first);
  EXPECT_EQ(call("app_icon", {{"pid", 200}}), R"({"ok":null})");
  EXPECT_EQ(call("app_icon", {{"pid", 200}}), R"({"ok":null})");
  EXPECT_EQ(call("app_icon", {{"pid", 999}}), R"({"ok":null})");
  EXPECT_EQ(icons->extractions(), (std::vector<std::string>{"/usr/bin/zoom", "/usr/bin/no-icon"}));

  // A pid that was unknown is not remembered: once it runs, its icon is extracted.
  processes->set_image_path(999, "/usr/bin/later");
  icons->set_icon("/usr/bin/later", solid_icon(0, 0, 0, 255));
  // The earlier miss for 999 left nothing cached, so the new path leads to a third extraction.
  EXPECT_NE(call("app_icon", {{"pid", 999}}), R"({"ok":null})");
  EXPECT_EQ(icons->extractions().size(), 3u);
}

TEST_F(AudioCatalogCommands, AppIconRejectsAMissingOrNegativePid) {
  EXPECT_EQ(call("app_icon"),
            R"({"err":"invalid args `pid` for command `app_icon`: command app_icon missing required key pid"})");
  // -1 fails the unsigned pid read; only the message prefix is compared.
  EXPECT_TRUE(call("app_icon", {{"pid", -1}}).starts_with(R"({"err":"invalid args `pid` for command `app_icon`: )"));
}

}  // namespace
}  // namespace mirel::app
