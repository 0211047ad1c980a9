/*
 * Runs a scrolling capture of the user's selection. It validates the selection and the selector
 * window, then maps the selection to two forms: a crop of the captured image and a physical screen
 * area. The scroll job runs over both, and its joined image is encoded as PNG within the size
 * limit and returned as base64 with the job's screen count and stop reason. The call blocks until
 * the job ends.
 */
#include "screen/scrolling_capture.h"

#include <cmath>

#include "common/base64.h"
#include "common/window_labels.h"
#include "screen/capture_monitor.h"
#include "screen/scroll_job.h"
#include "screen/scroll_png_limit.h"

namespace mirel::screen {

namespace {

// std::lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
int round_away(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

bool can_capture_scrolling(const ScreenBackend& backend) {
  return backend.capture && backend.desktop && backend.scroll_busy;
}

Result<ScreenshotResult> capture_scrolling(platform::Shell& shell, const ScreenBackend& backend,
                                           const CaptureArea& area) {
  // Written as negated comparisons so that a NaN width or height also fails.
  if (!(area.width >= 1) || !(area.height >= 1)) return fail("Selection is empty");
  if (!shell.has_window(kSelectorLabel)) return fail("The selection window was closed");
  auto origin = shell.inner_position(kSelectorLabel);
  if (!origin) return fail(origin.error());
  auto scale = shell.scale_factor(kSelectorLabel);
  if (!scale) return fail(scale.error());
  auto monitor = capture_monitor_for(shell, *backend.capture, kSelectorLabel);
  if (!monitor) return fail(monitor.error());
  // Pointer and wheel come with the X11 capture; without them nothing can be scrolled.
  if (!can_capture_scrolling(backend)) return fail("Scrolling capture is not available on this desktop.");

  const platform::CaptureMonitor& captured = monitor->capture;
  // The crop is in captured-image pixels, and dividing by ratio gives desktop pixels. With ratio 2
  // and crop x 300, the area starts 150 pixels right of captured.x.
  const double ratio = capture_ratio(captured.width, monitor->width);
  auto crop = area_to_image_rect(area, {origin->x, origin->y}, {monitor->x, monitor->y}, *scale, ratio, captured.width,
                                 captured.height);
  if (!crop) return fail("The selection is outside the screen");

  ScrollJobInput input;
  input.crop = *crop;
  input.area.left = captured.x + round_away(crop->x / ratio);
  input.area.top = captured.y + round_away(crop->y / ratio);
  // Clamped to 1, so a crop narrower than one desktop pixel after division still gives a non-empty
  // area.
  input.area.width = std::max(1, round_away(crop->width / ratio));
  input.area.height = std::max(1, round_away(crop->height / ratio));
  // The tolerance absorbs floating error: a ratio of 1.0004 still counts as one to one.
  input.unit_ratio = std::abs(ratio - 1) < 0.001;

  ScrollEnvironment environment{shell, *backend.capture, *backend.desktop, *backend.clock, *backend.scroll_busy};
  auto outcome = run_scroll_job(environment, input);
  if (!outcome) return fail(outcome.error());

  auto png = encode_within_limit(std::move(outcome->image));
  if (!png) return fail(png.error());
  ScreenshotResult result;
  result.png_base64 = base64(png->png);
  result.width = png->width;
  result.height = png->height;
  result.screens = outcome->screens;
  // When rows were dropped to fit the PNG limit, "limit" replaces the job's own stop reason.
  result.stop = png->cut ? "limit" : outcome->stop;
  result.detail = outcome->detail;
  return result;
}

}  // namespace mirel::screen
