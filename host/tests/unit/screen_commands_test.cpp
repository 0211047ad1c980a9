/*
 * Runs the screen commands end to end through the app's dispatcher on a fake desktop. The desktop
 * has a fake shell with windows and monitors, a fake capture with known pixels, a fake clock and
 * fake capture protection. call() sends a JSON command as a given window and drains the shell
 * until the reply arrives. The tests cover region and full-screen capture and the order of their
 * failures. They also cover hiding the app's windows during capture, opening and revealing the
 * selector, and the request commands. Decoded PNG results are checked against the fake capture's
 * pixel pattern, with the origin worked out from the selection, scale and ratio.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "app/screen_commands.h"
#include "app/window_events.h"
#include "fakes/fake_capture_protection.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_screen_capture.h"
#include "fakes/fake_shell.h"
#include "png_decoders.h"

namespace mirel::app {
namespace {

using namespace std::chrono_literals;
using platform::fake::FakeScreenCapture;

// Replies are objects with a single "ok" or "err" key; these build the expected ones.
Json ok(const Json& value = nullptr) { return Json{{"ok", value}}; }
Json err(const std::string& message) { return Json{{"err", message}}; }

// The screen commands through the bridge, on a fake desktop: monitors, pixels and windows.
class ScreenCommands : public testing::Test {
 protected:
  platform::fake::FakeShell shell;
  std::shared_ptr<FakeScreenCapture> screen = std::make_shared<FakeScreenCapture>();
  std::shared_ptr<platform::fake::FakeClock> clock = std::make_shared<platform::fake::FakeClock>();
  // The process id keeps separate test processes from sharing a directory.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mirel-screen-commands-" + std::to_string(::getpid()));
  // Declared before app because members are built in declaration order and app uses both dir and
  // protection.
  platform::fake::FakeCaptureProtection protection{shell};
  App app{builtin_app_config().value(), shell, protection, dir / "window-state.json"};

  void SetUp() override {
    shell.add_window("main").flags.visible = true;
    // A 1920 x 1080 primary and a 1280 x 1024 monitor to its left.
    shell.set_monitors({{"Primary", 0, 0, 1920, 1080, 1.0}, {"Left", -1280, 0, 1280, 1024, 1.0}});
    // The capture monitors match the shell's monitors by position, so lookup by centre finds them.
    screen->monitors = {{"Primary", 0, 0, 1920, 1080}, {"Left", -1280, 0, 1280, 1024}};
    screen::ScreenBackend backend;
    backend.capture = screen;
    backend.clock = clock;
    // The hiding test depends on this: the command hides the app's own windows while it captures.
    backend.hide_own_windows = true;
    register_screen_commands(app, backend);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  Json call(const std::string& command, const Json& args = Json::object(), const std::string& caller = "main") {
    std::promise<std::string> replied;
    auto reply = replied.get_future();
    auto* window = shell.window(caller);
    // A caller with no window is sent with a null outlet.
    app.dispatcher.dispatch(Json{{"cmd", command}, {"args", args}}.dump(),
                            bridge::Invocation{caller, window ? window->outlet : nullptr},
                            [&](const std::string& r) { replied.set_value(r); });
    while (reply.wait_for(1ms) != std::future_status::ready) shell.drain();
    return Json::parse(reply.get());
  }

  // The selector laid over the left monitor, as open_region_selector would leave it.
  platform::fake::FakeShell::Window& selector_on_left(double scale) {
    auto& region = shell.add_window("region");
    region.flags.visible = false;  // the page hid it before capturing
    region.scale = scale;
    // The client origin equals the Left monitor's origin, so selection coordinates are offsets
    // from that monitor.
    region.inner = platform::ScreenPoint{-1280, 0};
    region.monitor = platform::MonitorInfo{"Left", -1280, 0, 1280, 1024, scale};
    return region;
  }

  static platform::RgbaImage decode(const Json& result) {
    auto file = testing_png::from_base64(result.at("pngBase64").get<std::string>());
    // value() throws if the PNG does not decode, which fails the test.
    return testing_png::decode_png(file).value();
  }

  // Each desktop pixel is expected to fill step × step image pixels. With step 2, columns 0 and 1
  // both map to desktop x.
  static void expect_from_desktop(const platform::RgbaImage& image, int x, int y, int step = 1) {
    for (std::uint32_t row = 0; row < image.height; ++row)
      for (std::uint32_t col = 0; col < image.width; ++col) {
        const auto want =
            FakeScreenCapture::pixel_at(x + static_cast<int>(col) / step, y + static_cast<int>(row) / step);
        const auto* got = &image.pixels[(static_cast<std::size_t>(row) * image.width + col) * 4];
        ASSERT_TRUE(std::equal(want.begin(), want.end(), got)) << "at " << col << "," << row;
      }
  }
};

TEST_F(ScreenCommands, CaptureRegionReturnsTheSelectedPixelsOfTheSelectorsMonitor) {
  selector_on_left(2.0);
  // At scale 2, a 30 × 15 selection becomes 60 × 30 pixels starting at (20, 40) on Left, which is
  // desktop (−1260, 40).
  const Json result = call("capture_region", {{"x", 10}, {"y", 20}, {"width", 30}, {"height", 15}}, "region");
  ASSERT_TRUE(result.contains("ok")) << result.dump();
  const Json& ok = result["ok"];
  EXPECT_EQ(ok.size(), 3u);
  // The result has exactly three keys, and pngBase64 comes first.
  EXPECT_EQ(ok.begin().key(), "pngBase64");
  EXPECT_EQ(ok["width"], 60);
  EXPECT_EQ(ok["height"], 30);
  const auto image = decode(ok);
  expect_from_desktop(image, -1280 + 20, 40);
}

TEST_F(ScreenCommands, CaptureRegionScalesByTheCaptureRatioWhenTheImageIsLargerThanTheMonitor) {
  selector_on_left(1.0);
  screen->pixel_ratio = 2;
  // At scale 1 with a capture ratio of 2, 4 × 3 becomes 8 × 6, and each desktop pixel from (−1275,
  // 5) fills a 2 × 2 block.
  const Json result = call("capture_region", {{"x", 5}, {"y", 5}, {"width", 4}, {"height", 3}}, "region");
  ASSERT_TRUE(result.contains("ok")) << result.dump();
  EXPECT_EQ(result["ok"]["width"], 8);
  EXPECT_EQ(result["ok"]["height"], 6);
  expect_from_desktop(decode(result["ok"]), -1280 + 5, 5, 2);
}

TEST_F(ScreenCommands, CaptureRegionFailuresInTheOrderTheStepsRaiseThem) {
  const Json area{{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}};
  struct Case {
    const char* name;
    Json args;
    std::function<void()> arrange;
    std::string expected;
  };
  // An empty selection is reported before the selector is looked up: the first two cases have no
  // selector window at all. The "selector closed" case has no selector either.
  const Case cases[] = {
      {"half a pixel wide", {{"x", 0}, {"y", 0}, {"width", 0.5}, {"height", 10}}, [] {}, "Selection is empty"},
      {"no height", {{"x", 0}, {"y", 0}, {"width", 10}, {"height", 0}}, [] {}, "Selection is empty"},
      {"selector closed", area, [] {}, "The selection window was closed"},
      {"selector on no monitor", area, [&] { selector_on_left(1.0).on_no_monitor = true; },
       "No monitor found for the Mirel window"},
      {"no capture monitor there", area,
       [&] {
         selector_on_left(1.0);
         // Removing Left leaves the selector's monitor with no capture monitor at its centre.
         screen->monitors.pop_back();
       },
       "Screen capture unavailable: Not found monitor"},
      {"capture fails", area,
       [&] {
         selector_on_left(1.0);
         // The fake's failure text comes back behind the "Screenshot failed: " prefix.
         screen->capture_failure = "BadMatch (0x80040308)";
       },
       "Screenshot failed: BadMatch (0x80040308)"},
      {"entirely right of the monitor",
       {{"x", 1280}, {"y", 0}, {"width", 50}, {"height", 50}},
       [&] { selector_on_left(1.0); },
       "The selection is outside the screen"},
  };
  for (const auto& c : cases) {
    // Every case starts the same way: no selector, both capture monitors, no capture failure.
    shell.remove_window("region");
    screen->monitors = {{"Primary", 0, 0, 1920, 1080}, {"Left", -1280, 0, 1280, 1024}};
    screen->capture_failure.reset();
    c.arrange();
    EXPECT_EQ(call("capture_region", c.args, "region"), err(c.expected)) << c.name;
  }
  // A missing key is rejected when the arguments are checked, before any step runs.
  EXPECT_EQ(call("capture_region", {{"x", 0}, {"y", 0}, {"width", 10}}, "region")["err"],
            "invalid args `height` for command `capture_region`: command capture_region missing required key height");
}

TEST_F(ScreenCommands, CaptureRegionTakesMirelsWindowsOffTheScreenAndBringsThemBackWithoutFocus) {
  auto& region = selector_on_left(1.0);
  // The selector is left visible so that only the command's own hiding can make it invisible.
  region.flags.visible = true;  // a page that did not hide itself
  bool any_visible_during_capture = true;
  platform::Clock::Duration waited{};
  // Runs at capture time and records what was on screen and how much fake time had passed.
  screen->on_capture = [&] {
    any_visible_during_capture = shell.window("main")->flags.visible || shell.window("region")->flags.visible;
    waited = clock->elapsed();
  };
  ASSERT_TRUE(call("capture_region", {{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}}, "region").contains("ok"));
  EXPECT_FALSE(any_visible_during_capture);
  // At least 150 ms of fake time passed between hiding and capturing.
  EXPECT_GE(waited, 150ms);
  for (const char* label : {"main", "region"}) {
    EXPECT_TRUE(shell.window(label)->flags.visible) << label;
    // Each window was shown again exactly once, without activation.
    EXPECT_EQ(shell.window(label)->shown_without_activation, 1) << label;
    EXPECT_FALSE(shell.window(label)->flags.focused) << label;
  }

  // A panel the user had hidden stays hidden.
  shell.window("main")->flags.visible = false;
  shell.window("region")->flags.visible = false;
  ASSERT_TRUE(call("capture_region", {{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}}, "region").contains("ok"));
  EXPECT_FALSE(shell.window("main")->flags.visible);
  // The count stays at 1, so a window the user had hidden is not shown again.
  EXPECT_EQ(shell.window("main")->shown_without_activation, 1);
}

TEST_F(ScreenCommands, CaptureScreenReturnsThePanelsWholeMonitor) {
  shell.window("main")->monitor = platform::MonitorInfo{"Left", -1280, 0, 1280, 1024, 1.0};
  // Main and the selector are on different monitors, so the test can tell whose monitor is
  // captured: it should be main's.
  selector_on_left(1.0).monitor = platform::MonitorInfo{"Primary", 0, 0, 1920, 1080, 1.0};
  const Json result = call("capture_screen");
  ASSERT_TRUE(result.contains("ok")) << result.dump();
  EXPECT_EQ(result["ok"]["width"], 1280);
  EXPECT_EQ(result["ok"]["height"], 1024);
  expect_from_desktop(decode(result["ok"]), -1280, 0);

  screen->capture_failure = "no pixels";
  EXPECT_EQ(call("capture_screen")["err"], "Screenshot failed: no pixels");
  shell.remove_window("main");
  // With main gone, the command fails even when the selector calls it.
  EXPECT_EQ(call("capture_screen", {}, "region")["err"], "Mirel window not found");
}

TEST_F(ScreenCommands, OpenLaysTheSelectorOverThePanelsMonitorWithoutActivatingIt) {
  // At scale 2, main's monitor of 2560 × 2048 pixels at −2560 should give a selector geometry of
  // −1280, 0, 1280 × 1024.
  shell.window("main")->monitor = platform::MonitorInfo{"Left", -2560, 0, 2560, 2048, 2.0};
  ASSERT_EQ(call("open_region_selector"), ok());
  auto* region = shell.window("region");
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->spec.page, "overlay.html");
  EXPECT_EQ(region->title, "Mirel — select area");
  EXPECT_EQ(region->geometry.x, -1280);
  EXPECT_EQ(region->geometry.y, 0);
  EXPECT_EQ(region->geometry.width, 1280);
  EXPECT_EQ(region->geometry.height, 1024);
  EXPECT_FALSE(region->spec.decorations);
  EXPECT_TRUE(region->spec.transparent);
  EXPECT_TRUE(region->spec.always_on_top);
  EXPECT_FALSE(region->spec.resizable);
  EXPECT_FALSE(region->spec.focus_on_show);
  // The selector is excluded from capture, and protection is flushed once.
  EXPECT_EQ(protection.affinity["region"], platform::kAffinityExcludeFromCapture);
  EXPECT_EQ(protection.flushes, 1);
  EXPECT_TRUE(region->non_activating);
  EXPECT_FALSE(region->focusable);
  EXPECT_TRUE(region->flags.visible);
  EXPECT_FALSE(region->flags.focused);
  EXPECT_EQ(region->shown_without_activation, 1);

  // Again: the same window, hidden and shown again.
  ASSERT_EQ(call("open_region_selector"), ok());
  // Only main and the one selector exist.
  EXPECT_EQ(shell.window_labels().size(), 2u);
  EXPECT_EQ(shell.window("region")->shown_without_activation, 2);
}

TEST_F(ScreenCommands, RevealWithTheKeyboardFocusesAndWithoutLeavesTheFocusAlone) {
  // Before any open, there is no selector to reveal.
  EXPECT_EQ(call("reveal_region_selector", {{"keyboard", false}})["err"], "Screenshot selector was closed");
  ASSERT_EQ(call("open_region_selector"), ok());
  ASSERT_EQ(call("reveal_region_selector", {{"keyboard", true}}, "region"), ok());
  EXPECT_TRUE(shell.window("region")->focusable);
  EXPECT_TRUE(shell.window("region")->flags.focused);

  shell.window("region")->flags.focused = false;
  shell.window("region")->flags.visible = false;
  // Without the keyboard, the selector is shown but is neither focusable nor focused.
  ASSERT_EQ(call("reveal_region_selector", {{"keyboard", false}}, "region"), ok());
  EXPECT_FALSE(shell.window("region")->focusable);
  EXPECT_FALSE(shell.window("region")->flags.focused);
  EXPECT_TRUE(shell.window("region")->flags.visible);

  // The fake will not keep the selector non-activating, so the reveal reports it.
  shell.window("region")->non_activating_sticks = false;
  EXPECT_EQ(call("reveal_region_selector", {{"keyboard", false}}, "region")["err"],
            "Windows could not make the selector non-activating.");
}

TEST_F(ScreenCommands, OpenFailuresLeaveNoSelectorBehind) {
  // A selector that cannot be protected is closed before anyone sees it.
  protection.failing_writes.insert("region");
  // The selector is closed whenever protecting it fails, whether at the write or at the flush
  // below.
  EXPECT_EQ(call("open_region_selector")["err"],
            "Windows rejected capture protection: Invalid window handle. (0x80070578)");
  EXPECT_FALSE(shell.has_window("region"));
  protection.failing_writes.clear();
  protection.flush_error = "the compositor is gone";
  EXPECT_EQ(call("open_region_selector")["err"],
            "Windows could not finish applying capture protection: the compositor is gone");
  EXPECT_FALSE(shell.has_window("region"));
  protection.flush_error.reset();

  shell.create_failure = "could not build the window";
  // The shell's creation error is passed back unchanged.
  EXPECT_EQ(call("open_region_selector")["err"], "could not build the window");
  shell.create_failure.reset();
  shell.window("main")->on_no_monitor = true;
  EXPECT_EQ(call("open_region_selector")["err"], "No monitor found for the Mirel window");
  shell.remove_window("main");
  EXPECT_EQ(call("open_region_selector", {}, "region")["err"], "Mirel window not found");
  EXPECT_FALSE(shell.has_window("region"));
}

TEST_F(ScreenCommands, TheRequestCommandsCheckTheirCallerAndTheSelectorsClosingEndsTheRequest) {
  const Json request{{"sessionId", "s-1"}, {"requestId", "r-1"}};
  // Only main may begin a request.
  EXPECT_EQ(call("begin_region_request", {{"request", request}}, "region")["err"],
            "Screenshot request is not available to this window.");
  // The request must have both sessionId and requestId.
  EXPECT_EQ(call("begin_region_request", {{"request", {{"sessionId", "s-1"}}}})["err"],
            "invalid args `request` for command `begin_region_request`: missing field `requestId`");
  ASSERT_EQ(call("begin_region_request", {{"request", request}}), ok());
  ASSERT_EQ(call("open_region_selector"), ok());
  // A new request is refused while a selector is open.
  EXPECT_EQ(call("begin_region_request", {{"request", request}})["err"],
            "Close the existing screenshot selector before starting another request.");
  // The selector can read the request that main began.
  EXPECT_EQ(call("current_region_request", {}, "region"), ok(request));
  EXPECT_EQ(call("check_region_request", {{"request", request}}, "region"), ok());

  shell.remove_window("region");
  handle_window_event(app, "region", platform::WindowEvent::Destroyed);
  // A second Destroyed event must not send the closed event again.
  handle_window_event(app, "region", platform::WindowEvent::Destroyed);
  shell.drain();
  const auto& scripts = shell.window("main")->scripts;
  std::string sent;
  for (const auto& s : scripts) sent += s;
  const std::string event = R"("region-selector-closed",{"sessionId":"s-1","requestId":"r-1"})";
  ASSERT_NE(sent.find(event), std::string::npos) << sent;
  EXPECT_EQ(sent.find(event), sent.rfind(event));  // exactly once
  // Closing the selector cleared the request, so it reads back as ok(null).
  EXPECT_EQ(call("current_region_request", {}, "region"), ok());
}

}  // namespace
}  // namespace mirel::app
