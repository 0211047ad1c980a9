/*
 * Tests the mapping from a logical selection to a rectangle of captured pixels, the capture ratio,
 * cropping RGBA images, and finding the capture monitor for a window. Mapping cases are
 * table-driven: each gives the selection, the window and monitor positions, the scale, the ratio,
 * the image size and the expected rectangle, or nullopt when nothing is left. Crop cases are
 * compared pixel by pixel against the fake capture's pattern. The monitor lookup matches the
 * centre of the window's monitor against the capture monitors.
 */
#include <gtest/gtest.h>

#include "fakes/fake_screen_capture.h"
#include "fakes/fake_shell.h"
#include "screen/area_mapping.h"
#include "screen/capture_monitor.h"
#include "screen/crop.h"

namespace mirel::screen {
namespace {

struct MappingCase {
  const char* name;
  // The selection in logical units, relative to the window's client area.
  CaptureArea area;
  // The window's client origin and its monitor's origin; their difference places the selection on
  // the monitor.
  PixelPoint window;
  PixelPoint monitor;
  double scale;
  // Captured image width over monitor width, as given by capture_ratio.
  double ratio;
  std::uint32_t image_width;
  std::uint32_t image_height;
  std::optional<PixelRect> expected;
};

TEST(AreaToImageRect, MapsLogicalSelectionsToCapturedPixels) {
  // Worked scale 2 case: the left edge 10.3 × 2 = 20.6 rounds to 21, and the right edge 60.3 × 2 =
  // 120.6 rounds to 121, so the width is 100. The inset case adds 110 − 100 and 60 − 50, giving
  // 10, 10. The first negative-offset case adds −1270 − (−1280) = 10 to x, giving 110.
  const MappingCase cases[] = {
      {"scale 1", {10, 20, 100, 50}, {0, 0}, {0, 0}, 1, 1, 1920, 1080, PixelRect{10, 20, 100, 50}},
      // 12.5 and 137.5 round away from zero.
      {"scale 1.25", {10, 10, 100, 100}, {0, 0}, {0, 0}, 1.25, 1, 2400, 1350, PixelRect{13, 13, 125, 125}},
      {"scale 1.5", {10, 0, 100, 10}, {0, 0}, {0, 0}, 1.5, 1, 2880, 1620, PixelRect{15, 0, 150, 15}},
      {"scale 2", {10.3, 0, 50, 25}, {0, 0}, {0, 0}, 2, 1, 3840, 2160, PixelRect{21, 0, 100, 50}},
      {"capture twice the monitor", {10, 20, 30, 40}, {0, 0}, {0, 0}, 1, 2, 3840, 2160, PixelRect{20, 40, 60, 80}},
      {"client area inset from the monitor",
       {0, 0, 10, 10},
       {110, 60},
       {100, 50},
       1,
       1,
       1920,
       1080,
       PixelRect{10, 10, 10, 10}},
      {"over the right edge", {1900, 0, 100, 10}, {0, 0}, {0, 0}, 1, 1, 1920, 1080, PixelRect{1900, 0, 20, 10}},
      {"above and left of the monitor", {-50, -10, 100, 30}, {0, 0}, {0, 0}, 1, 1, 1920, 1080, PixelRect{0, 0, 50, 20}},
      {"second monitor at a negative offset",
       {100, 100, 10, 10},
       {-1270, 5},
       {-1280, 0},
       1,
       1,
       1280,
       1024,
       PixelRect{110, 105, 10, 10}},
      {"second monitor at a negative offset, scale 2",
       {5, 5, 10, 10},
       {-2560, 0},
       {-2560, 0},
       2,
       1,
       2560,
       2048,
       PixelRect{10, 10, 20, 20}},
      {"entirely right of the monitor", {1920, 0, 100, 10}, {0, 0}, {0, 0}, 1, 1, 1920, 1080, std::nullopt},
      {"entirely above the monitor", {0, -40, 100, 30}, {0, 0}, {0, 0}, 1, 1, 1920, 1080, std::nullopt},
      {"narrower than half a pixel", {10, 10, 0.4, 10}, {0, 0}, {0, 0}, 1, 1, 1920, 1080, std::nullopt},
      {"empty image", {0, 0, 10, 10}, {0, 0}, {0, 0}, 1, 1, 0, 0, std::nullopt},
  };
  // Clipped cases shrink to the image: 1900 + 100 is cut at 1920, leaving a width of 20. A
  // selection from 10 to 10.4 rounds both edges to 10, leaving nothing, so the result is nullopt.
  for (const auto& c : cases) {
    EXPECT_EQ(area_to_image_rect(c.area, c.window, c.monitor, c.scale, c.ratio, c.image_width, c.image_height),
              c.expected)
        << c.name;
  }
}

TEST(AreaToImageRect, RatioIsImageOverMonitorWidthAndOneWithoutAWidth) {
  // 3840 / 1920 = 2.
  EXPECT_DOUBLE_EQ(capture_ratio(3840, 1920), 2.0);
  EXPECT_DOUBLE_EQ(capture_ratio(1920, 1920), 1.0);
  // A zero monitor width gives 1 instead of a division by zero.
  EXPECT_DOUBLE_EQ(capture_ratio(1920, 0), 1.0);
}

TEST(CropRgba, CopiesTheRectangleRowByRowAndKeepsItInsideTheImage) {
  platform::fake::FakeScreenCapture screen;
  // The capture starts at the desktop origin, so image coordinates equal desktop coordinates for
  // pixel_at.
  const auto image = screen.capture_area(0, 0, 40, 30).value();
  struct Case {
    const char* name;
    PixelRect rect;
    PixelRect expected;  // where the copy came from
  };
  // The start is clamped to the last pixel (39, 29), the size is cut to what remains, and a zero
  // size grows to 1 × 1.
  const Case cases[] = {
      {"inside", {5, 6, 7, 8}, {5, 6, 7, 8}},
      {"over the right and bottom edges", {35, 25, 20, 20}, {35, 25, 5, 5}},
      {"starting past the edges", {50, 40, 3, 3}, {39, 29, 1, 1}},
      {"zero size becomes one pixel", {2, 3, 0, 0}, {2, 3, 1, 1}},
  };
  for (const auto& c : cases) {
    const auto out = crop_rgba(image, c.rect);
    ASSERT_EQ(out.width, c.expected.width) << c.name;
    ASSERT_EQ(out.height, c.expected.height) << c.name;
    // The buffer must hold exactly width × height × 4 bytes, with no padding.
    ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(out.width) * out.height * 4) << c.name;
    for (std::uint32_t row = 0; row < out.height; ++row)
      for (std::uint32_t col = 0; col < out.width; ++col) {
        const auto want = platform::fake::FakeScreenCapture::pixel_at(static_cast<int>(c.expected.x + col),
                                                                      static_cast<int>(c.expected.y + row));
        const auto* got = &out.pixels[(static_cast<std::size_t>(row) * out.width + col) * 4];
        ASSERT_TRUE(std::equal(want.begin(), want.end(), got)) << c.name << " at " << col << "," << row;
      }
  }
  // An empty image crops to an empty buffer, not to the one-pixel minimum.
  EXPECT_EQ(crop_rgba(platform::RgbaImage{}, {0, 0, 5, 5}).pixels.size(), 0u);
}

TEST(CaptureMonitorFor, FindsTheCaptureMonitorAtTheCentreOfTheWindowsMonitor) {
  platform::fake::FakeShell shell;
  platform::fake::FakeScreenCapture screen;
  // The shell's monitors are named differently ("A", "B"), so a match has to come from position,
  // not name.
  screen.monitors = {{"Primary", 0, 0, 1920, 1080}, {"Left", -1280, 0, 1280, 1024}};
  auto& main = shell.add_window("main");

  struct Case {
    const char* name;
    std::optional<platform::MonitorInfo> monitor;  // nullopt: the window is on no monitor
    std::string expected;                          // the capture monitor's name, or the failure
  };
  // Monitor "C" has its centre at (5050, 50), which lies on no capture monitor.
  const Case cases[] = {
      {"primary", platform::MonitorInfo{"A", 0, 0, 1920, 1080, 1.0}, "Primary"},
      {"negative offset", platform::MonitorInfo{"B", -1280, 0, 1280, 1024, 1.0}, "Left"},
      {"centre on no capture monitor", platform::MonitorInfo{"C", 5000, 0, 100, 100, 1.0},
       "Screen capture unavailable: Not found monitor"},
      {"no monitor", std::nullopt, "No monitor found for the Mirel window"},
  };
  for (const auto& c : cases) {
    // When monitor is nullopt, the fake shell is told the window has no monitor.
    main.on_no_monitor = !c.monitor;
    main.monitor = c.monitor;
    auto found = capture_monitor_for(shell, screen, "main");
    EXPECT_EQ(found ? found->capture.name : found.error(), c.expected) << c.name;
    if (found) {
      // The returned geometry is the window's monitor, while capture names the matched capture
      // monitor.
      EXPECT_EQ(found->x, c.monitor->x) << c.name;
      EXPECT_EQ(found->width, static_cast<std::uint32_t>(c.monitor->width)) << c.name;
    }
  }
  // An unknown window label fails before any monitor lookup.
  EXPECT_EQ(capture_monitor_for(shell, screen, "region").error(), "window not found: region");
}

}  // namespace
}  // namespace mirel::screen
