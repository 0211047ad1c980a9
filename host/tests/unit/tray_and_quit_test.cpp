/*
 * Exercises the tray menu and the quit flow against a fake shell, capture protection and clock,
 * with a real App built from the builtin config. Each test reads its effects from the fake main
 * window: its visibility, its taskbar flag, the scripts run in its page and the shell's quit code.
 * Quit requests are judged by decide_quit from the capture slot and the time since the last
 * confirmation prompt. An exit writes window-state.json into a per-process temporary folder that
 * TearDown removes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/quit_flow.h"
#include "app/tray_menu.h"
#include "fakes/fake_capture_protection.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_shell.h"

namespace mirel::app {
namespace {

using namespace std::chrono_literals;

class TrayAndQuit : public testing::Test {
 protected:
  platform::fake::FakeShell shell;
  platform::fake::FakeCaptureProtection protection{shell};
  platform::fake::FakeClock clock;
  // The process id keeps concurrent test processes from sharing one folder; members are built in
  // declaration order, so dir must come before app, which takes its window-state path from it.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mirel-tray-" + std::to_string(::getpid()));
  App app{builtin_app_config().value(), shell, protection, dir / "window-state.json"};

  void SetUp() override { shell.add_window("main"); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The events the panel's page received, as the scripts the host ran in it.
  std::vector<std::string> page_events() {
    // Drains the fake shell first so that queued work has run before the main window's scripts are
    // read.
    shell.drain();
    return shell.window("main")->scripts;
  }
  void capture(audio::CaptureSlot slot) {
    // Holds app.capture.mutex while the slot is set, so the quit tests can put the app into a
    // running or starting capture.
    std::lock_guard lock(app.capture.mutex);
    app.capture.slot = slot;
  }
};

TEST_F(TrayAndQuit, MenuHasItsIdsTextsEnabledFlagsAndSeparatorsInOrder) {
  std::vector<std::tuple<std::string, std::string, bool, bool>> rows;
  // Flattening each item to a tuple lets one comparison check the whole menu in order; separators
  // carry an empty id and text and stay enabled.
  for (const auto& item : tray_menu("0.1.59")) rows.emplace_back(item.id, item.text, item.enabled, item.separator);
  const std::vector<std::tuple<std::string, std::string, bool, bool>> expected{
      {"version", "Mirel 0.1.59", false, false},
      {"", "", true, true},
      {"show", "Open Mirel", true, false},
      {"new-session", "New session\u2026", true, false},
      {"history", "Past sessions", true, false},
      {"", "", true, true},
      {"web", "Mirel on the web", true, false},
      {"settings", "Settings", true, false},
      {"", "", true, true},
      {"quit", "Quit Mirel", true, false},
  };
  EXPECT_EQ(rows, expected);

  // The tray's first item carries the same version label that tray_menu builds for the version
  // passed above.
  const auto spec = tray_spec(app, {}, clock);
  EXPECT_EQ(spec.id, "mirel-tray");
  EXPECT_EQ(spec.tooltip, "Mirel: interview copilot");
  EXPECT_EQ(spec.menu.front().text, "Mirel 0.1.59");
}

TEST_F(TrayAndQuit, MenuChoicesShowThePanelAndTellThePage) {
  struct Case {
    std::string id;
    bool shown;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"show", true, {}},
      {"new-session", true, {R"(window.__MIREL_IPC__.event("mirel:tray","new-session");)"}},
      {"history", true, {R"(window.__MIREL_IPC__.event("mirel:tray","history");)"}},
      {"settings", true, {R"(window.__MIREL_IPC__.event("mirel:tray","settings");)"}},
      {"web", false, {R"(window.__MIREL_IPC__.event("mirel:tray","web");)"}},
      {"version", false, {}},
      {"unknown", false, {}},
  };
  for (const auto& c : cases) {
    // Each case starts hidden with no scripts so it sees only its own effect: web tells the page
    // without showing the panel, while version and unknown ids change nothing.
    shell.window("main")->flags.visible = false;
    shell.window("main")->scripts.clear();
    handle_tray_choice(app, c.id, clock);
    EXPECT_EQ(shell.window("main")->flags.visible, c.shown) << c.id;
    EXPECT_EQ(page_events(), c.events) << c.id;
  }
  EXPECT_FALSE(shell.quit_code);
}

TEST_F(TrayAndQuit, ActivatingTheIconShowsTheHiddenPanelWithTheChoiceApplied) {
  // Sets the privacy choice so that activation must apply it: the panel ends up skipping the
  // taskbar and excluded from capture.
  app.window_privacy.flags = {true, true, false};
  tray_spec(app, {}, clock).on_activate();
  EXPECT_TRUE(shell.window("main")->flags.visible);
  EXPECT_TRUE(shell.window("main")->skip_taskbar);
  EXPECT_EQ(protection.affinity["main"], platform::kAffinityExcludeFromCapture);
}

TEST_F(TrayAndQuit, QuitDecisions) {
  struct Case {
    const char* name;
    audio::CaptureSlot slot;
    std::vector<std::chrono::milliseconds> choices_at;  // since the start
    std::vector<QuitDecision> expected;
  };
  using enum QuitDecision;
  const Case cases[] = {
      {"no capture", audio::CaptureSlot::Idle, {0ms}, {Exit}},
      {"capture running", audio::CaptureSlot::Running, {0ms}, {Confirm}},
      {"capture starting", audio::CaptureSlot::Starting, {0ms}, {Confirm}},
      {"insisting within 5 s", audio::CaptureSlot::Running, {0ms, 4999ms}, {Confirm, Exit}},
      {"5 whole seconds is too late", audio::CaptureSlot::Running, {0ms, 5000ms}, {Confirm, Confirm}},
      {"6 s apart, asked twice", audio::CaptureSlot::Running, {0ms, 6000ms, 8000ms}, {Confirm, Confirm, Exit}},
  };
  for (const auto& c : cases) {
    // A fresh request and clock per case keep one case's earlier prompt from counting in the next.
    QuitRequest request;
    audio::CaptureState capture;
    capture.slot = c.slot;
    platform::fake::FakeClock time;
    std::vector<QuitDecision> decisions;
    auto elapsed = 0ms;
    for (auto at : c.choices_at) {
      // Times are given from the start, so each step advances by the gap: for {0, 6000, 8000} ms
      // the clock moves 0, 6000, then 2000 ms. The third choice exits because the 5 s window
      // counts from the second prompt, not the first.
      time.advance(at - elapsed);
      elapsed = at;
      decisions.push_back(decide_quit(request, capture, time.now()));
    }
    EXPECT_EQ(decisions, c.expected) << c.name;
  }
}

TEST_F(TrayAndQuit, QuitFromTheTrayExitsOrAsksThePage) {
  capture(audio::CaptureSlot::Running);
  handle_tray_choice(app, "quit", clock);
  EXPECT_FALSE(shell.quit_code);
  EXPECT_TRUE(shell.window("main")->flags.visible);
  EXPECT_EQ(page_events(), std::vector<std::string>{R"(window.__MIREL_IPC__.event("mirel:confirm-quit",null);)"});

  // Two seconds later falls inside the 5 s window opened by the first quit, so this one exits with
  // status 0.
  clock.advance(2s);
  handle_tray_choice(app, "quit", clock);
  EXPECT_EQ(shell.quit_code, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "window-state.json")) << "the window state is recorded";
}

TEST_F(TrayAndQuit, QuitAppCommandExitsWithStatusZeroAndRecordsTheWindows) {
  register_quit_command(app);
  std::string reply;
  // The command goes through the dispatcher with the main window's outlet, and the callback keeps
  // its JSON reply.
  app.dispatcher.dispatch(R"({"cmd":"quit_app","args":{}})", bridge::Invocation{"main", shell.window("main")->outlet},
                          [&](const std::string& r) { reply = r; });
  shell.drain();
  EXPECT_EQ(reply, R"({"ok":null})");
  EXPECT_EQ(shell.quit_code, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "window-state.json"));
}

}  // namespace
}  // namespace mirel::app
