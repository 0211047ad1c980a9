/*
 * Drives the capture_scrolling and capabilities commands through the app's dispatcher the way the
 * page calls them, on a fake desktop whose 400 x 700 page scrolls under the selection. SetUp
 * registers the screen commands with a backend holding the fake screen, desktop and clock. call()
 * sends one JSON message as a named window and pumps the fake shell until the reply arrives,
 * returning it parsed as an ok or err object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "app/screen_commands.h"
#include "fakes/fake_capture_protection.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_shell.h"
#include "png_decoders.h"
#include "scroll_pages.h"

namespace mirel::app {
namespace {

// capture_scrolling through the bridge, on a fake desktop whose page scrolls under the selector.
class ScrollingCommand : public testing::Test {
 protected:
  platform::fake::FakeShell shell;
  std::shared_ptr<platform::fake::FakeDesktop> desktop = std::make_shared<platform::fake::FakeDesktop>();
  std::shared_ptr<platform::fake::FakeDesktopScreen> screen =
      std::make_shared<platform::fake::FakeDesktopScreen>(*desktop);
  // The process id keeps concurrent runs apart; TearDown removes the whole directory, the
  // window-state file included.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mirel-scrolling-command-" + std::to_string(::getpid()));
  platform::fake::FakeCaptureProtection protection{shell};
  App app{builtin_app_config().value(), shell, protection, dir / "window-state.json"};

  void SetUp() override {
    shell.add_window("main").flags.visible = true;
    desktop->page = screen::testing::page_view(400, 700, 0);
    screen::ScreenBackend backend;
    backend.capture = screen;
    backend.clock = std::make_shared<platform::fake::FakeClock>();
    backend.desktop = desktop;
    register_screen_commands(app, backend);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  Json call(const Json& args, const std::string& command = "capture_scrolling", const std::string& window = "region") {
    std::promise<std::string> replied;
    auto reply = replied.get_future();
    app.dispatcher.dispatch(Json{{"cmd", command}, {"args", args}}.dump(), bridge::Invocation{window, nullptr},
                            [&](const std::string& r) { replied.set_value(r); });
    while (reply.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) shell.drain();
    return Json::parse(reply.get());
  }
};

TEST_F(ScrollingCommand, ReturnsTheJoinedPageWithAllSixKeys) {
  shell.add_window("region");  // hidden by its page before the capture, over the whole monitor
  const auto& view = desktop->view;
  const Json result = call({{"x", view.x}, {"y", view.y}, {"width", view.width}, {"height", view.height}});
  ASSERT_TRUE(result.contains("ok")) << result.dump();
  const Json& ok = result["ok"];
  std::vector<std::string> keys;
  for (auto it = ok.begin(); it != ok.end(); ++it) keys.push_back(it.key());
  // Checks the order of the keys as well as their set.
  EXPECT_EQ(keys, (std::vector<std::string>{"pngBase64", "width", "height", "screens", "stop", "detail"}));
  EXPECT_EQ(ok["stop"], "end");
  EXPECT_EQ(ok["width"], 400);
  EXPECT_EQ(ok["height"], 700);
  // An RGB file: the decoder hands it back with alpha 255, as the page was drawn.
  const auto image = testing_png::decode_png(testing_png::from_base64(ok["pngBase64"])).value();
  EXPECT_EQ(image.pixels, desktop->page.pixels);
  EXPECT_TRUE(shell.window("main")->flags.visible);
}

TEST_F(ScrollingCommand, RefusesAnEmptySelectionAndAClosedSelector) {
  // A width of 0.5 fails as empty before any window is looked for; a real size with no "region"
  // window fails as closed; with the window open, x 5000 lies off the monitor.
  EXPECT_EQ(call({{"x", 0}, {"y", 0}, {"width", 0.5}, {"height", 10}}), (Json{{"err", "Selection is empty"}}));
  EXPECT_EQ(call({{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}}),
            (Json{{"err", "The selection window was closed"}}));
  shell.add_window("region");
  EXPECT_EQ(call({{"x", 5000}, {"y", 0}, {"width", 10}, {"height", 10}}),
            (Json{{"err", "The selection is outside the screen"}}));
}

// The page offers scrolling capture by `capabilities`, which answers as the command behaves.
TEST_F(ScrollingCommand, CapabilitiesSayWhetherTheDesktopCanBeScrolled) {
  shell.add_window("region");
  const Json area = {{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}};
  for (const char* window : {"main", "region"})
    EXPECT_EQ(call({}, "capabilities", window), (Json{{"ok", {{"scrollingCapture", true}}}})) << window;

  // A desktop without synthetic input (a Wayland session): the capture is still there, scrolling is not.
  screen::ScreenBackend without_input;
  without_input.capture = screen;
  without_input.clock = std::make_shared<platform::fake::FakeClock>();
  register_screen_commands(app, without_input);
  EXPECT_EQ(call({}, "capabilities", "main"), (Json{{"ok", {{"scrollingCapture", false}}}}));
  EXPECT_EQ(call(area), (Json{{"err", "Scrolling capture is not available on this desktop."}}));
}

}  // namespace
}  // namespace mirel::app
