/*
 * Looks up a labelled window through the shell and passes the shell's error text on unchanged.
 */
#include "platform/linux/display/x11_capture_protection.h"

namespace mirel::platform::linux_impl {

Result<NativeWindow> X11CaptureProtection::native_window(const std::string& label) {
  auto window = shell_.native_window(label);
  if (!window) return fail(window.error());
  return *window;
}

}  // namespace mirel::platform::linux_impl
