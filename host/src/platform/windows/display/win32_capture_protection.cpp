/*
 * Win32 calls behind the capture-protection interface. Each method turns the window into an HWND
 * through the same cast, calls the system, and turns a failure into the system's error text, so
 * the privacy module can put its own words in front.
 */
#include "platform/windows/display/win32_capture_protection.h"

#include <dwmapi.h>
#include <windows.h>

#include "platform/windows/base/hresult_text.h"

namespace mirel::platform::windows {

namespace {

// NativeWindow carries the HWND value unchanged; the cast only gives it back its type.
HWND handle(NativeWindow window) { return reinterpret_cast<HWND>(window); }

}  // namespace

Result<std::uint32_t> Win32CaptureProtection::read_affinity(NativeWindow window) {
  DWORD affinity = 0;
  // A stale error must not be reported for a call that fails without setting one.
  SetLastError(ERROR_SUCCESS);
  if (!GetWindowDisplayAffinity(handle(window), &affinity)) return fail(last_error_text());
  return static_cast<std::uint32_t>(affinity);
}

Result<void> Win32CaptureProtection::write_affinity(NativeWindow window, std::uint32_t affinity) {
  SetLastError(ERROR_SUCCESS);
  if (!SetWindowDisplayAffinity(handle(window), affinity)) return fail(last_error_text());
  return {};
}

Result<void> Win32CaptureProtection::flush() {
  // DwmFlush returns an HRESULT instead of setting the last error, so its code is formatted
  // directly rather than through last_error_text.
  const HRESULT result = DwmFlush();
  if (FAILED(result)) return fail(hresult_text(result));
  return {};
}

}  // namespace mirel::platform::windows
