#pragma once

#include <string>

#include "platform/linux/display/display_session.h"
#include "platform/screen.h"

namespace mirel::platform::linux_impl {

// Screen capture in a Wayland session: an X server there (XWayland) shows each client only its
// own windows and gives a black root window, so every call says why instead of returning black.
class UnavailableScreenCapture final : public ScreenCapture {
 public:
  Result<CaptureMonitor> monitor_at(int, int) override { return fail(reason()); }
  Result<RgbaImage> capture_area(int, int, std::uint32_t, std::uint32_t) override { return fail(reason()); }

 private:
  static std::string reason() { return kNoScreenInWayland; }
};

}  // namespace mirel::platform::linux_impl
