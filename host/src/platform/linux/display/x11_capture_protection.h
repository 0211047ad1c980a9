#pragma once

#include "platform/capture_protection.h"
#include "platform/shell.h"

namespace mirel::platform::linux_impl {

// X11 has no way to keep a window out of other clients' captures: reads answer `unsupported`,
// writes change nothing, and the page says the protection cannot be verified here.
class X11CaptureProtection final : public CaptureProtection {
 public:
  explicit X11CaptureProtection(Shell& shell) : shell_(shell) {}

  std::string platform() const override { return "linux"; }
  bool supported() const override { return false; }
  Result<NativeWindow> native_window(const std::string& label) override;
  Result<std::uint32_t> read_affinity(NativeWindow) override { return kAffinityNone; }
  Result<void> write_affinity(NativeWindow, std::uint32_t) override { return {}; }
  Result<void> flush() override { return {}; }

 private:
  Shell& shell_;
};

}  // namespace mirel::platform::linux_impl
