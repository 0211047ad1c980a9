// The scrolling capture's job on the Windows backends: GDI captures and user32 wheel input
// scroll a long page in another process, the screens are joined into the whole page, and the
// page is scrolled back where it was.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fakes/fake_shell.h"
#include "platform/windows/display/gdi_screen_capture.h"
#include "platform/windows/display/win32_desktop.h"
#include "screen/scroll_job.h"
#include "support/pattern_window.h"
#include "support/scroll_pattern.h"

namespace mirel::screen {
namespace {

using test::PatternWindow;

// Where the image differs from the page's first rows; empty when it does not.
std::string first_difference(const platform::RgbaImage& image) {
  for (std::uint32_t y = 0; y < image.height; ++y)
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const auto* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
      const auto want = test::page_colour(static_cast<int>(x), static_cast<int>(y));
      if (test::PageColour{p[0], p[1], p[2]} != want) return "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
  return {};
}

TEST(WindowsScrollJob, ScrollsALongPageJoinsItWholeAndScrollsItBack) {
  constexpr int kX = 200, kY = 150, kWidth = 320, kHeight = 240;
  PatternWindow page(kX, kY, kWidth, kHeight, true);
  ASSERT_TRUE(page.window()) << "the pattern window did not appear";
  platform::windows::GdiScreenCapture capture;
  platform::windows::Win32Desktop desktop;
  auto monitor = capture.monitor_at(kX, kY);
  ASSERT_TRUE(monitor) << monitor.error();
  // Painted once the first screen reads as the page's top.
  const auto deadline = std::chrono::steady_clock::now() + test::kPatience;
  std::string difference = "not captured";
  while (!difference.empty() && std::chrono::steady_clock::now() < deadline) {
    if (auto first = capture.capture_area(kX, kY, kWidth, kHeight)) difference = first_difference(*first);
    if (!difference.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(difference, "");

  platform::fake::FakeShell shell;  // Mirel has no window on screen
  std::atomic<bool> busy{false};
  ScrollEnvironment environment{shell, capture, desktop, platform::steady_clock(), busy};
  ScrollJobInput input;
  input.crop = {static_cast<std::uint32_t>(kX - monitor->x), static_cast<std::uint32_t>(kY - monitor->y), kWidth,
                kHeight};
  input.area = {kX, kY, kWidth, kHeight};
  input.unit_ratio = true;
  auto outcome = run_scroll_job(environment, input);
  ASSERT_TRUE(outcome) << outcome.error();

  EXPECT_EQ(outcome->stop, "end") << outcome->detail;
  EXPECT_GE(outcome->screens, 2u) << outcome->detail;
  EXPECT_EQ(outcome->image.width, static_cast<std::uint32_t>(kWidth));
  EXPECT_EQ(outcome->image.height, static_cast<std::uint32_t>(test::kPageHeight)) << outcome->detail;
  EXPECT_EQ(first_difference(outcome->image), "");
  // Every notch sent down was sent back up.
  EXPECT_EQ(page.offset(), 0);
  EXPECT_EQ(page.wheel_delta(), 0);
  EXPECT_FALSE(busy.load());
  std::printf("detail: %s\n", outcome->detail.c_str());
}

}  // namespace
}  // namespace mirel::screen
