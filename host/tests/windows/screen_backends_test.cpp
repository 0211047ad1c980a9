// The Windows screen, privacy and input backends on the real (under Wine: Wine's) user32 and GDI,
// against a pattern window in another process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "platform/windows/display/gdi_screen_capture.h"
#include "platform/windows/display/win32_capture_protection.h"
#include "platform/windows/display/win32_desktop.h"
#include "privacy/capture_protection.h"
#include "support/pattern_window.h"

namespace mirel::platform::windows {
namespace {

using test::kPatience;
using test::kQuadrants;
using test::PatternWindow;
using test::Rgb;

Rgb pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const auto* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// The quadrants' middles, sampled from an image of exactly the window's area.
std::vector<Rgb> quadrant_samples(const RgbaImage& image) {
  const std::uint32_t w = image.width, h = image.height;
  return {pixel(image, w / 4, h / 4), pixel(image, 3 * w / 4, h / 4), pixel(image, w / 4, 3 * h / 4),
          pixel(image, 3 * w / 4, 3 * h / 4)};
}

template <class Probe>
bool eventually(Probe probe) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!probe()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

TEST(GdiScreenCapture, ReturnsTheWindowsPixelsAndNamesItsMonitor) {
  PatternWindow pattern(100, 120, 200, 160);
  ASSERT_TRUE(pattern.window()) << "the pattern window did not appear";
  GdiScreenCapture capture;

  RgbaImage image;
  const std::vector<Rgb> expected(std::begin(kQuadrants), std::end(kQuadrants));
  // The window is painted a moment after it appears.
  EXPECT_TRUE(eventually([&] {
    auto captured = capture.capture_area(100, 120, 200, 160);
    if (!captured) return false;
    image = std::move(*captured);
    return quadrant_samples(image) == expected;
  }));
  ASSERT_EQ(image.width, 200u);
  ASSERT_EQ(image.height, 160u);
  ASSERT_EQ(image.pixels.size(), 200u * 160u * 4u);
  // Every pixel is opaque, and the quadrants meet exactly in the middle.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) ASSERT_EQ(image.pixels[i], 255) << "pixel " << i / 4;
  EXPECT_EQ(pixel(image, 99, 79), kQuadrants[0]);
  EXPECT_EQ(pixel(image, 100, 79), kQuadrants[1]);
  EXPECT_EQ(pixel(image, 99, 80), kQuadrants[2]);
  EXPECT_EQ(pixel(image, 100, 80), kQuadrants[3]);

  // The monitor holding the window, as listed and as found by a point.
  const auto monitors = capture.monitors();
  ASSERT_FALSE(monitors.empty());
  auto monitor = capture.monitor_at(pattern.centre().x, pattern.centre().y);
  ASSERT_TRUE(monitor) << monitor.error();
  EXPECT_LE(monitor->x, 100);
  EXPECT_LE(monitor->y, 120);
  EXPECT_GE(monitor->x + static_cast<std::int64_t>(monitor->width), 300);
  EXPECT_FALSE(monitor->name.empty());
  EXPECT_THAT(monitors, testing::Contains(testing::Field(&CaptureMonitor::name, monitor->name)));
  // A whole-monitor capture is the monitor's size.
  auto whole = capture.capture(*monitor);
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ(whole->width, monitor->width);
  EXPECT_EQ(whole->height, monitor->height);
}

TEST(GdiScreenCapture, SaysWhenNothingIsThere) {
  GdiScreenCapture capture;
  auto nowhere = capture.monitor_at(-1000000, -1000000);
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error(), "Not found monitor");

  struct Area {
    int x, y;
    std::uint32_t width, height;
  };
  for (const Area& area : {Area{-1000000, 0, 10, 10}, Area{0, 0, 0, 10}, Area{0, 0, 10, 0}, Area{0, 0, 1000000, 10}}) {
    auto captured = capture.capture_area(area.x, area.y, area.width, area.height);
    ASSERT_FALSE(captured);
    EXPECT_EQ(captured.error(), "The area is not on the screen");
  }
}

// Whatever the system answers, the privacy module reports one of its outcomes with its exact
// words; Wine keeps no display affinity, so there it is the honest failure.
TEST(Win32CaptureProtection, ReadsAndSetsAffinityOrSaysExactlyWhyNot) {
  PatternWindow pattern(320, 120, 120, 90);
  ASSERT_TRUE(pattern.window()) << "the pattern window did not appear";
  Win32CaptureProtection protection([&](const std::string& label) -> Result<NativeWindow> {
    if (label != "main") return fail("no window labelled " + label);
    return reinterpret_cast<NativeWindow>(pattern.window());
  });
  EXPECT_EQ(protection.platform(), "windows");

  auto before = privacy::read_capture_mode(protection, "main");
  ASSERT_TRUE(before) << before.error();
  EXPECT_EQ(*before, privacy::CaptureMode::Off);

  const std::regex system_text(R"(.+ \(0x[0-9A-F]{8}\))");
  const std::regex outcome(
      R"((Windows rejected capture protection: |Windows could not verify capture protection: )(.+ \(0x[0-9A-F]{8}\))|)"
      R"(Windows returned (Off|Blanked) instead of Excluded\. Full capture exclusion is unavailable\.)");
  auto on = privacy::set_capture_protection(protection, "main", true);
  if (on) {
    auto mode = privacy::read_capture_mode(protection, "main");
    ASSERT_TRUE(mode) << mode.error();
    EXPECT_EQ(*mode, privacy::CaptureMode::Excluded);
  } else {
    EXPECT_TRUE(std::regex_match(on.error(), outcome)) << on.error();
    // Shown in the log, so that a run says what this system answered.
    std::printf("capture protection on: %s\n", on.error().c_str());
  }
  // Back off: already off (nothing written) or written and read back.
  auto off = privacy::set_capture_protection(protection, "main", false);
  EXPECT_TRUE(off) << off.error();

  auto flushed = protection.flush();
  if (!flushed) {
    EXPECT_TRUE(std::regex_match(flushed.error(), system_text)) << flushed.error();
  }

  auto handle = privacy::read_capture_mode(protection, "region");
  ASSERT_FALSE(handle);
  EXPECT_EQ(handle.error(), "Could not read the window handle: no window labelled region");
}

TEST(Win32Desktop, FindsTheWindowUnderAPointAndItsOwner) {
  PatternWindow pattern(460, 120, 160, 120);
  ASSERT_TRUE(pattern.window()) << "the pattern window did not appear";
  Win32Desktop desktop;
  const POINT c = pattern.centre();
  const DesktopPoint point{c.x, c.y};
  const auto expected = static_cast<DesktopWindow>(reinterpret_cast<std::uintptr_t>(pattern.window()));

  DesktopWindow under = 0;
  EXPECT_TRUE(eventually([&] { return (under = desktop.window_at(point)) == expected; }));
  EXPECT_EQ(desktop.root_of(under), expected);
  EXPECT_EQ(desktop.child_at(under, point), expected);  // it has no children
  EXPECT_EQ(desktop.process_of(under), pattern.pid());
  EXPECT_NE(desktop.own_process(), pattern.pid());
  EXPECT_TRUE(desktop.exists(under));
  EXPECT_EQ(desktop.root_of(0), 0u);
  EXPECT_EQ(desktop.process_of(0), 0u);

  ASSERT_TRUE(desktop.move_pointer(point));
  EXPECT_EQ(desktop.pointer(), point);
  EXPECT_FALSE(desktop.keys_or_buttons_held());
  const auto routing = desktop.wheel_routing();
  std::printf("wheel routing: %s\n", routing ? std::to_string(*routing).c_str() : "unknown");

  desktop.bring_to_front(expected);
  EXPECT_TRUE(eventually([&] { return desktop.foreground() == expected; }));

  pattern.end();
  EXPECT_FALSE(desktop.exists(under));
  EXPECT_NE(desktop.window_at(point), expected);
}

TEST(Win32Desktop, WheelNotchesReachTheWindowAsMessagesAndAsInput) {
  PatternWindow pattern(100, 320, 200, 150);
  ASSERT_TRUE(pattern.window()) << "the pattern window did not appear";
  Win32Desktop desktop;
  const POINT c = pattern.centre();
  const DesktopPoint point{c.x, c.y};
  const auto target = static_cast<DesktopWindow>(reinterpret_cast<std::uintptr_t>(pattern.window()));
  ASSERT_TRUE(eventually([&] { return desktop.window_at(point) == target; }));

  // Sent to the window: delivered before the call returns.
  ASSERT_TRUE(desktop.send_wheel(WheelMethod::Message, target, point, true));
  EXPECT_EQ(pattern.wheel_count(), 1);
  EXPECT_EQ(pattern.wheel_delta(), -120);
  ASSERT_TRUE(desktop.send_wheel(WheelMethod::Message, target, point, false));
  EXPECT_EQ(pattern.wheel_delta(), 0);

  // As input at the pointer, with the window in front.
  ASSERT_TRUE(desktop.move_pointer(point));
  desktop.bring_to_front(target);
  ASSERT_TRUE(eventually([&] { return desktop.foreground() == target; }));
  ASSERT_TRUE(desktop.send_wheel(WheelMethod::Wheel, target, point, true));
  ASSERT_TRUE(desktop.send_wheel(WheelMethod::Wheel, target, point, true));
  EXPECT_TRUE(eventually([&] { return pattern.wheel_count() == 4; })) << pattern.wheel_count();
  EXPECT_EQ(pattern.wheel_delta(), -240);

  // A window that is gone takes no message.
  pattern.end();
  EXPECT_FALSE(desktop.send_wheel(WheelMethod::Message, target, point, true));
}

}  // namespace
}  // namespace mirel::platform::windows
