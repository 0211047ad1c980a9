#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <mutex>
#include <optional>
#include <string>

#include "platform/screen.h"

namespace mirel::platform::linux_impl {

// The X server's monitors (XRandR) and pixels of its root window: XShmGetImage into one
// shared segment kept for the next capture, XGetImage where MIT-SHM cannot be used. Has its
// own display connection, used by one caller at a time.
class X11ScreenCapture final : public ScreenCapture {
 public:
  // `display_name` null: $DISPLAY. `shared_memory` false: always XGetImage.
  explicit X11ScreenCapture(std::optional<std::string> display_name = std::nullopt, bool shared_memory = true);
  ~X11ScreenCapture() override;
  X11ScreenCapture(const X11ScreenCapture&) = delete;
  X11ScreenCapture& operator=(const X11ScreenCapture&) = delete;

  Result<CaptureMonitor> monitor_at(int x, int y) override;
  Result<RgbaImage> capture_area(int x, int y, std::uint32_t width, std::uint32_t height) override;

  std::vector<CaptureMonitor> monitors();
  // Whether the last capture came through shared memory.
  bool used_shared_memory() const { return used_shared_memory_; }

 private:
  Result<Display*> connect();
  std::vector<CaptureMonitor> list_monitors(Display* display);
  std::optional<RgbaImage> capture_shared(Display* display, int x, int y, std::uint32_t width, std::uint32_t height);
  Result<RgbaImage> capture_plain(Display* display, int x, int y, std::uint32_t width, std::uint32_t height);
  bool ensure_segment(Display* display, std::size_t bytes);
  void release_segment();

  std::mutex mutex_;
  std::optional<std::string> display_name_;
  bool shared_memory_allowed_;
  Display* display_ = nullptr;
  bool shm_available_ = false;
  XShmSegmentInfo segment_{};
  std::size_t segment_bytes_ = 0;
  bool used_shared_memory_ = false;
};

}  // namespace mirel::platform::linux_impl
