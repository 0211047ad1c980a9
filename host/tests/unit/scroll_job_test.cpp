/*
 * Runs run_scroll_job end to end against a fake shell, desktop, screen and clock, then checks the
 * stop reason, the detail text, the joined image and what the job leaves behind. Each test shapes
 * the fake page or hooks a callback (on_notch, on_capture) to change the desktop mid-run, then
 * reads back the notches the fake recorded. All runs share one busy flag, so a job started from
 * inside another sees the first one running. expect_panel_restored checks that the main window was
 * shown once without activation and the flag was cleared, whether the job ended, stopped or
 * failed.
 */
#include <gtest/gtest.h>

#include "fakes/fake_clock.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_shell.h"
#include "screen/scroll_job.h"
#include "scroll_pages.h"

namespace mirel::screen {
namespace {

using platform::WheelMethod;
using platform::fake::FakeDesktop;
using Notch = FakeDesktop::Notch;

// A whole scrolling capture on a fake desktop: a 400 x 300 view of a page at (100, 100), the
// selection exactly over it, Mirel's panel visible elsewhere and the pointer away from it.
class ScrollJob : public ::testing::Test {
 protected:
  platform::fake::FakeShell shell;
  platform::fake::FakeClock clock;
  FakeDesktop desktop;
  platform::fake::FakeDesktopScreen screen{desktop};
  std::atomic<bool> busy{false};
  // Built from the members above, so it must stay declared after them, since members are
  // constructed in declaration order.
  ScrollEnvironment environment{shell, screen, desktop, clock, busy};
  ScrollJobInput input{{100, 100, 400, 300}, {100, 100, 400, 300}, true};

  void SetUp() override { shell.add_window("main").flags.visible = true; }

  // A page of `rows` rows at offset 0, 400 wide like the view; a page taller than the 300-row view
  // gives the job something to scroll.
  void page_rows(std::uint32_t rows) { desktop.page = testing::page_view(400, rows, 0); }

  // Keeps the recorded notches of one direction, in the order they were sent.
  std::vector<Notch> notches_of(bool down) const {
    std::vector<Notch> sent;
    for (const auto& notch : desktop.notches)
      if (notch.down == down) sent.push_back(notch);
    return sent;
  }

  // The panel is back, without having taken the focus.
  void expect_panel_restored() {
    EXPECT_TRUE(shell.window("main")->flags.visible);
    // Exactly one show without activation means the panel was hidden during the capture and
    // brought back once.
    EXPECT_EQ(shell.window("main")->shown_without_activation, 1);
    EXPECT_FALSE(busy.load());
  }
};

TEST_F(ScrollJob, ScrollsToTheEndJoinsThePageAndScrollsBack) {
  page_rows(600);
  auto outcome = run_scroll_job(environment, input);
  ASSERT_TRUE(outcome) << outcome.error();
  // A 600-row page in a 300-row view: the joined image is the whole page, 400 x 600, pixel for
  // pixel.
  EXPECT_EQ(outcome->stop, "end");
  EXPECT_EQ(outcome->detail, "wheel routing 2 · window active · wheel MMMMSS");
  EXPECT_EQ(outcome->screens, 5u);
  ASSERT_EQ(outcome->image.width, 400u);
  ASSERT_EQ(outcome->image.height, 600u);
  EXPECT_EQ(outcome->image.pixels, desktop.page.pixels);

  // Back up by exactly the notches sent, in reverse, and the pointer where it was.
  const auto downs = notches_of(true);
  EXPECT_EQ(downs.size(), 14u);  // 1, then 3 a step, and 1 after the first still step
  EXPECT_EQ(notches_of(false).size(), downs.size());
  // The last notch sent is a wheel notch up, which ends the way back.
  EXPECT_EQ(desktop.notches.back(), (Notch{WheelMethod::Wheel, false}));
  EXPECT_EQ(desktop.offset, 0);
  EXPECT_EQ(desktop.pointer_at, (platform::DesktopPoint{5, 5}));
  expect_panel_restored();
}

TEST_F(ScrollJob, APageAtItsBottomTriesBothMethodsAndIsUnchanged) {
  // The page is as tall as the view, so nothing can scroll: the wheel is tried for two Still
  // steps, then the message method for two more ("SS" each), and the result is one unchanged
  // screen.
  page_rows(300);
  desktop.pointer_at = platform::DesktopPoint{700, 600};
  auto outcome = run_scroll_job(environment, input);
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->stop, "unchanged");
  EXPECT_EQ(outcome->screens, 1u);
  EXPECT_EQ(outcome->detail, "wheel routing 2 · window active · wheel SS · message SS");
  EXPECT_EQ(outcome->image.pixels, desktop.page.pixels);
  EXPECT_EQ(notches_of(true), (std::vector<Notch>{{WheelMethod::Wheel, true},
                                                  {WheelMethod::Wheel, true},
                                                  {WheelMethod::Message, true},
                                                  {WheelMethod::Message, true}}));
  // Four notches up undo the four sent down.
  EXPECT_EQ(notches_of(false).size(), 4u);
  EXPECT_EQ(desktop.pointer_at, (platform::DesktopPoint{700, 600}));
  expect_panel_restored();
}

TEST_F(ScrollJob, AKeyHeldStopsTheScrollingAsBlocked) {
  page_rows(3000);
  // on_notch runs as each notch is recorded, so the count tells which notch is being sent.
  desktop.on_notch = [&](const Notch&) {
    if (desktop.notches.size() == 2) desktop.held = true;  // Shift pressed during the second step
  };
  auto outcome = run_scroll_job(environment, input);
  ASSERT_TRUE(outcome) << outcome.error();
  // The detail keeps the one move recorded before the key was seen ("M") and appends the reason.
  EXPECT_EQ(outcome->stop, "blocked");
  EXPECT_EQ(outcome->detail, "wheel routing 2 · window active · wheel M stopped: a key or mouse button was held");
  // Nothing is sent while the key is held, not even the way back.
  EXPECT_TRUE(notches_of(false).empty());
  expect_panel_restored();
}

TEST_F(ScrollJob, ThePointerLeavingTheAreaStopsWithMouseAndStaysWhereTheUserPutIt) {
  page_rows(3000);
  // on_capture sees the running capture count; moving the pointer out during the third capture
  // leaves only two screens in the result.
  screen.on_capture = [&] {
    if (screen.captures == 3) desktop.pointer_at = platform::DesktopPoint{900, 900};
  };
  auto outcome = run_scroll_job(environment, input);
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->stop, "mouse");
  EXPECT_EQ(outcome->screens, 2u);
  EXPECT_EQ(outcome->detail, "wheel routing 2 · window active · wheel M");
  // Once the user has moved the pointer, the job neither puts it back nor scrolls up.
  EXPECT_EQ(desktop.pointer_at, (platform::DesktopPoint{900, 900}));
  EXPECT_TRUE(notches_of(false).empty());
}

TEST_F(ScrollJob, StopsAfterFortySteps) {
  page_rows(5200);
  auto outcome = run_scroll_job(environment, input);
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->stop, "limit");
  EXPECT_EQ(outcome->screens, 41u);
  // 41 screens: the 300-row first one, a 40-row first move, then 39 moves of 120 rows, so 300 + 40
  // + 4680 = 5020 rows, fewer than the page's 5200.
  ASSERT_EQ(outcome->image.height, 300u + 40 + 39 * 120);
  const std::size_t bytes = outcome->image.pixels.size();
  // A prefix check: the image bytes equal the start of the page's longer byte array.
  EXPECT_TRUE(std::equal(outcome->image.pixels.begin(), outcome->image.pixels.end(), desktop.page.pixels.begin()));
  EXPECT_LT(bytes, desktop.page.pixels.size());
  EXPECT_EQ(notches_of(false).size(), notches_of(true).size());
  EXPECT_EQ(desktop.offset, 0);
}

TEST_F(ScrollJob, ASecondJobFailsAtOnceAndLeavesTheFirstAlone) {
  page_rows(600);
  // Holds the nested job's result, filled from inside the first job's first notch.
  std::optional<Result<ScrollOutcome>> second;
  desktop.on_notch = [&](const Notch&) {
    // Starts a second job while the first is between notches and the shared busy flag is set.
    if (!second) second.emplace(run_scroll_job(environment, input));
  };
  auto first = run_scroll_job(environment, input);
  ASSERT_TRUE(second);
  ASSERT_FALSE(*second);
  EXPECT_EQ(second->error(), "A scrolling screenshot is already running. Wait for its preview.");
  // The refused second job must neither end the first nor clear its state.
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->stop, "end");
  expect_panel_restored();
}

TEST_F(ScrollJob, AWindowClosedMeanwhileIsSkippedAndTheOthersComeBack) {
  page_rows(600);
  shell.add_window("settings").flags.visible = true;
  desktop.on_notch = [&](const Notch&) {
    // Removes the second window during the first notch; the restore must skip it and still bring
    // back the main window.
    if (desktop.notches.size() == 1) shell.remove_window("settings");
  };
  auto outcome = run_scroll_job(environment, input);
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_FALSE(shell.has_window("settings"));
  expect_panel_restored();
}

TEST_F(ScrollJob, WithNothingToScrollUnderTheAreaItReturnsOneScreenBlocked) {
  // Each case builds its own desktop and screen over a 600-row page, so nothing carries over
  // between cases or from the fixture's desktop.
  struct Case {
    const char* name;
    std::function<void(FakeDesktop&)> arrange;
    std::string detail;
  } cases[] = {
      {"Mirel's panel over the whole area",
       [](FakeDesktop& d) {
         // A kOwnProcess window spanning the whole 1920 x 1080 area, lying over the selection.
         d.covering.push_back({20, FakeDesktop::kOwnProcess, {0, 0, 1920, 1080}});
       },
       "an Mirel window covers the area"},
      {"no window there", [](FakeDesktop& d) { d.page_exists = false; }, "no window to scroll under the area"},
  };
  for (const auto& c : cases) {
    FakeDesktop fresh;
    fresh.page = testing::page_view(400, 600, 0);
    c.arrange(fresh);
    platform::fake::FakeDesktopScreen fresh_screen{fresh};
    ScrollEnvironment env{shell, fresh_screen, fresh, clock, busy};
    auto outcome = run_scroll_job(env, input);
    ASSERT_TRUE(outcome) << c.name << ": " << outcome.error();
    EXPECT_EQ(outcome->stop, "blocked") << c.name;
    EXPECT_EQ(outcome->detail, c.detail) << c.name;
    EXPECT_EQ(outcome->screens, 1u) << c.name;
    EXPECT_EQ(outcome->image.height, 300u) << c.name;
    // Blocked before scrolling: not a single notch, and the image is the one 300-row screen.
    EXPECT_TRUE(fresh.notches.empty()) << c.name;
  }
}

TEST_F(ScrollJob, AFailedCaptureFailsTheJobAfterPuttingEverythingBack) {
  page_rows(3000);
  platform::fake::FakeDesktopScreen failing{desktop};
  struct FailingScreen final : platform::ScreenCapture {
    platform::fake::FakeDesktopScreen& inner;
    int left;
    // Lets `captures` captures through to the wrapped screen, then fails every later one.
    explicit FailingScreen(platform::fake::FakeDesktopScreen& s, int captures) : inner(s), left(captures) {}
    Result<platform::CaptureMonitor> monitor_at(int x, int y) override { return inner.monitor_at(x, y); }
    Result<platform::RgbaImage> capture_area(int x, int y, std::uint32_t w, std::uint32_t h) override {
      // Post-decrement: with 5, captures one to five go through and the sixth returns the error.
      if (left-- <= 0) return fail("the X server went away");
      return inner.capture_area(x, y, w, h);
    }
  } screen_failing_later{failing, 5};
  ScrollEnvironment env{shell, screen_failing_later, desktop, clock, busy};
  auto outcome = run_scroll_job(env, input);
  ASSERT_FALSE(outcome);
  // The capture error is prefixed with "Screenshot failed: ", yet the notches still balance, the
  // pointer is put back and the panel restored.
  EXPECT_EQ(outcome.error(), "Screenshot failed: the X server went away");
  EXPECT_EQ(notches_of(false).size(), notches_of(true).size());
  EXPECT_EQ(desktop.pointer_at, (platform::DesktopPoint{5, 5}));
  expect_panel_restored();
}

}  // namespace
}  // namespace mirel::screen
