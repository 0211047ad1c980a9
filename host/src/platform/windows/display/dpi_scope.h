#pragma once

#include <windows.h>

namespace mirel::platform::windows {

// Makes the calling thread per-monitor DPI aware while it lives, so that monitor rectangles,
// window positions, the pointer and screen pixels are all physical pixels whatever the process
// declared; the thread's previous awareness comes back afterwards.
class DpiScope {
 public:
  DpiScope() {
    previous_ = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // Windows 10 before 1703 knows only the first per-monitor mode.
    if (!previous_) previous_ = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  }
  ~DpiScope() {
    if (previous_) SetThreadDpiAwarenessContext(previous_);
  }
  DpiScope(const DpiScope&) = delete;
  DpiScope& operator=(const DpiScope&) = delete;

 private:
  DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

}  // namespace mirel::platform::windows
