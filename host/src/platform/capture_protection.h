#pragma once

#include <cstdint>
#include <string>

#include "common/result.h"

namespace mirel::platform {

// A window as the operating system knows it (an HWND, an X window id).
using NativeWindow = std::uintptr_t;

// Display affinity values as the operating system reports them.
inline constexpr std::uint32_t kAffinityNone = 0x0;
inline constexpr std::uint32_t kAffinityMonitor = 0x1;
inline constexpr std::uint32_t kAffinityExcludeFromCapture = 0x11;

// Keeping a window out of other programs' screen captures. Failures carry the bare system or shell
// text; the privacy module words the messages.
class CaptureProtection {
 public:
  virtual ~CaptureProtection() = default;

  // "windows", "linux": reported to the page.
  virtual std::string platform() const = 0;
  // False where the system has no capture exclusion at all; reads then answer `unsupported`.
  virtual bool supported() const = 0;

  virtual Result<NativeWindow> native_window(const std::string& label) = 0;
  virtual Result<std::uint32_t> read_affinity(NativeWindow window) = 0;
  virtual Result<void> write_affinity(NativeWindow window, std::uint32_t affinity) = 0;
  // Waits until the compositor has applied pending affinity changes.
  virtual Result<void> flush() = 0;
};

}  // namespace mirel::platform
