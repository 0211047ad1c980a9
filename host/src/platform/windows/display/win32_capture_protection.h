#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/capture_protection.h"

namespace mirel::platform::windows {

// Display affinity of real windows: GetWindowDisplayAffinity / SetWindowDisplayAffinity, and
// DwmFlush so that the compositor applies a change before the caller goes on. Failures are the
// system's text for the HRESULT of the last error ("Access is denied. (0x80070005)"); the
// privacy module puts its own words in front.
class Win32CaptureProtection final : public CaptureProtection {
 public:
  // How a window label becomes its HWND: the shell's native handle lookup.
  using WindowLookup = std::function<Result<NativeWindow>(const std::string& label)>;

  explicit Win32CaptureProtection(WindowLookup lookup) : lookup_(std::move(lookup)) {}

  std::string platform() const override { return "windows"; }
  bool supported() const override { return true; }
  Result<NativeWindow> native_window(const std::string& label) override { return lookup_(label); }
  Result<std::uint32_t> read_affinity(NativeWindow window) override;
  Result<void> write_affinity(NativeWindow window, std::uint32_t affinity) override;
  Result<void> flush() override;

 private:
  WindowLookup lookup_;
};

}  // namespace mirel::platform::windows
