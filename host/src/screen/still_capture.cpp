/*
 * Takes still screenshots through the backend's capture. capture_screen captures the whole monitor
 * of the main window. capture_region captures the selector's monitor, maps the logical selection
 * into image pixels and crops to it. Both return the PNG as base64 through encode_png_base64.
 */
#include "screen/still_capture.h"

#include <optional>

#include "common/window_labels.h"
#include "screen/capture_monitor.h"
#include "screen/crop.h"
#include "screen/own_windows.h"

namespace mirel::screen {

Result<ScreenshotResult> capture_screen(platform::Shell& shell, const ScreenBackend& backend) {
  if (!shell.has_window("main")) return fail("Mirel window not found");
  auto monitor = capture_monitor_for(shell, *backend.capture, "main");
  if (!monitor) return fail(monitor.error());
  auto image = backend.capture->capture(monitor->capture);
  if (!image) return fail("Screenshot failed: " + image.error());
  return encode_png_base64(*image);
}

Result<ScreenshotResult> capture_region(platform::Shell& shell, const ScreenBackend& backend, const CaptureArea& area) {
  if (!(area.width >= 1) || !(area.height >= 1)) return fail("Selection is empty");
  if (!shell.has_window(kSelectorLabel)) return fail("The selection window was closed");
  auto origin = shell.inner_position(kSelectorLabel);
  if (!origin) return fail(origin.error());
  auto scale = shell.scale_factor(kSelectorLabel);
  if (!scale) return fail(scale.error());
  auto monitor = capture_monitor_for(shell, *backend.capture, kSelectorLabel);
  if (!monitor) return fail(monitor.error());

  // Starts as a failure so it can be assigned inside the inner scope.
  Result<platform::RgbaImage> image = fail("");
  {
    // The scope limits hidden's lifetime to the single capture call. Mirel's own windows are
    // hidden only when the backend asks for it.
    std::optional<OwnWindowsHidden> hidden;
    if (backend.hide_own_windows)
      hidden.emplace(shell, *backend.clock, std::vector<std::string>{kSelectorLabel, "main"}, backend.settle);
    image = backend.capture->capture(monitor->capture);
  }
  if (!image) return fail("Screenshot failed: " + image.error());

  // The ratio uses the width of the image actually captured, so the mapping follows that image's
  // resolution.
  const double ratio = capture_ratio(image->width, monitor->width);
  auto rect = area_to_image_rect(area, {origin->x, origin->y}, {monitor->x, monitor->y}, *scale, ratio, image->width,
                                 image->height);
  // A selection mapping to no pixels of the image is refused before cropping.
  if (!rect) return fail("The selection is outside the screen");
  return encode_png_base64(crop_rgba(*image, *rect));
}

}  // namespace mirel::screen
