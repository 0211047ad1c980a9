/*
 * Tests shortcut parsing and the global_shortcut commands. parse_accelerator turns text like
 * CommandOrControl+Shift+1 into a KeyChord of modifier bits and a normalized key name, or an error
 * naming the bad part. The ShortcutCommands fixture registers the commands over fake global keys,
 * dispatches JSON calls as the main window and drains the fake loop for replies. A pressed chord
 * shows up as scripts run in the page, carrying the shortcut as registered and its Pressed and
 * Released states.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "app/shortcut_commands.h"
#include "fakes/fake_capture_protection.h"
#include "fakes/fake_global_keys.h"
#include "fakes/fake_shell.h"
#include "shortcuts/accelerator.h"

namespace mirel {
namespace {

using namespace std::chrono_literals;
using platform::KeyChord;
using platform::kModAlt;
using platform::kModControl;
using platform::kModShift;
using platform::kModSuper;

TEST(Accelerator, ReadsThePagesGrammar) {
  struct Case {
    std::string text;
    std::uint8_t modifiers;
    std::string key;
  };
  // Modifier names ignore case and CommandOrControl maps to Control. Keys are normalized, so
  // ArrowLeft becomes Left, Digit5 becomes 5 and o becomes O. A final "+" after a "+" is the plus
  // key itself.
  const Case cases[] = {
      {"CommandOrControl+Shift+1", kModControl | kModShift, "1"},
      {"CommandOrControl+Alt+Space", kModControl | kModAlt, "Space"},
      {"CommandOrControl+Alt+PageUp", kModControl | kModAlt, "PageUp"},
      {"CommandOrControl+Alt+Down", kModControl | kModAlt, "Down"},
      {"cmdorctrl+shift+o", kModControl | kModShift, "O"},
      {"Ctrl+ArrowLeft", kModControl, "Left"},
      {"Super+Enter", kModSuper, "Enter"},
      {"Alt+F12", kModAlt, "F12"},
      {"CommandOrControl+,", kModControl, ","},
      {"CommandOrControl+Shift++", kModControl | kModShift, "+"},
      {"Alt+Digit5", kModAlt, "5"},
      {"F5", 0, "F5"},
  };
  for (const auto& c : cases) {
    auto chord = shortcuts::parse_accelerator(c.text);
    ASSERT_TRUE(chord) << c.text << ": " << chord.error();
    EXPECT_EQ(chord->modifiers, c.modifiers) << c.text;
    EXPECT_EQ(chord->key, c.key) << c.text;
  }
}

TEST(Accelerator, RefusesWhatItCannotRead) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "Couldn't read the shortcut \"\": it is empty."},
      {"CommandOrControl+Banana",
       "Couldn't read the shortcut \"CommandOrControl+Banana\": \"Banana\" is not a key Mirel knows."},
      {"Hyper+A", "Couldn't read the shortcut \"Hyper+A\": \"Hyper\" is not a modifier."},
      {"Ctrl+F25", "Couldn't read the shortcut \"Ctrl+F25\": \"F25\" is not a key Mirel knows."},
      {"Ctrl+", "Couldn't read the shortcut \"Ctrl+\": \"\" is not a key Mirel knows."},
  };
  for (const auto& [text, message] : cases) {
    auto chord = shortcuts::parse_accelerator(text);
    ASSERT_FALSE(chord) << text;
    EXPECT_EQ(chord.error(), message);
  }
  // The canonical form puts Control before Shift whatever the input order, and upper-cases the
  // letter.
  EXPECT_EQ(shortcuts::canonical_accelerator(*shortcuts::parse_accelerator("shift+ctrl+a")), "Control+Shift+A");
}

class ShortcutCommands : public testing::Test {
 protected:
  platform::fake::FakeShell shell;
  platform::fake::FakeCaptureProtection protection{shell};
  platform::fake::FakeGlobalKeys keys;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mirel-keys-" + std::to_string(::getpid()));
  app::App app{app::builtin_app_config().value(), shell, protection, dir / "window-state.json"};

  void SetUp() override {
    shell.add_window("main");
    app::register_shortcut_commands(app, keys);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Builds the message from command and args as the page would send it, and parses the reply so
  // tests compare JSON values rather than text.
  Json call(const std::string& command, const Json& args = Json::object()) {
    std::promise<std::string> replied;
    auto reply = replied.get_future();
    app.dispatcher.dispatch(Json{{"cmd", command}, {"args", args}}.dump(),
                            bridge::Invocation{"main", shell.window("main")->outlet},
                            [&](const std::string& r) { replied.set_value(r); });
    while (reply.wait_for(1ms) != std::future_status::ready) shell.drain();
    return Json::parse(reply.get());
  }
  std::string page_scripts() {
    // Drains first so that scripts the key press posted to the main loop have run.
    shell.drain();
    std::string all;
    for (const auto& s : shell.window("main")->scripts) all += s;
    return all;
  }
};

TEST_F(ShortcutCommands, APressedShortcutReachesItsChannel) {
  const Json registered =
      call("global_shortcut|register", {{"shortcuts", {"CommandOrControl+Shift+1"}}, {"handler", "__CHANNEL__:7"}});
  ASSERT_EQ(registered, (Json{{"ok", nullptr}}));
  // Lookup goes by the parsed chord, so another spelling of the same keys counts as registered.
  EXPECT_EQ(call("global_shortcut|is_registered", {{"shortcut", "Ctrl+Shift+1"}}), (Json{{"ok", true}}));

  ASSERT_TRUE(keys.press(KeyChord{kModControl | kModShift, "1"}));
  const std::string scripts = page_scripts();
  // The event carries the shortcut as it was registered, and one press produces both a Pressed and
  // a Released state.
  EXPECT_NE(scripts.find(R"("shortcut":"CommandOrControl+Shift+1")"), std::string::npos) << scripts;
  EXPECT_NE(scripts.find(R"("state":"Pressed")"), std::string::npos);
  EXPECT_NE(scripts.find(R"("state":"Released")"), std::string::npos);

  ASSERT_EQ(call("global_shortcut|unregister", {{"shortcuts", {"CommandOrControl+Shift+1"}}}), (Json{{"ok", nullptr}}));
  EXPECT_TRUE(keys.held().empty());
  EXPECT_EQ(call("global_shortcut|is_registered", {{"shortcut", "CommandOrControl+Shift+1"}}), (Json{{"ok", false}}));
}

TEST_F(ShortcutCommands, ACombinationHeldElsewhereFailsAndTakesNothing) {
  // The second chord is held by another program, so the whole call fails and neither chord stays
  // held.
  keys.taken_elsewhere.push_back(KeyChord{kModControl | kModAlt, "Up"});
  const Json reply =
      call("global_shortcut|register",
           {{"shortcuts", {"CommandOrControl+Alt+Down", "CommandOrControl+Alt+Up"}}, {"handler", "__CHANNEL__:1"}});
  EXPECT_EQ(reply, (Json{{"err", "Another application already uses this key combination."}}));
  EXPECT_TRUE(keys.held().empty());
}

TEST_F(ShortcutCommands, RegisteringTwiceAndUnregisteringAll) {
  ASSERT_EQ(call("global_shortcut|register", {{"shortcuts", {"Alt+A", "Alt+B"}}, {"handler", "__CHANNEL__:1"}}),
            (Json{{"ok", nullptr}}));
  // A duplicate is found by chord, regardless of case, and the error quotes the text as passed.
  // The two chords registered earlier remain held.
  EXPECT_EQ(call("global_shortcut|register", {{"shortcuts", {"alt+a"}}, {"handler", "__CHANNEL__:2"}}),
            (Json{{"err", "The shortcut alt+a is already registered by Mirel."}}));
  EXPECT_EQ(keys.held().size(), 2u);
  // shortcuts must be an array, so a single string is refused with a type error.
  EXPECT_EQ(call("global_shortcut|register", {{"shortcuts", "Alt+C"}, {"handler", "__CHANNEL__:2"}}),
            (Json{{"err",
                   "invalid args `shortcuts` for command `global_shortcut|register`: invalid type: string \"Alt+C\", "
                   "expected a sequence"}}));
  // unregister_all releases every held chord.
  ASSERT_EQ(call("global_shortcut|unregister_all"), (Json{{"ok", nullptr}}));
  EXPECT_TRUE(keys.held().empty());
}

}  // namespace
}  // namespace mirel
