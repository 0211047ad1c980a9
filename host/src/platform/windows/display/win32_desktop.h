#pragma once

#include "platform/desktop.h"

namespace mirel::platform::windows {

// The desktop for the scrolling capture through user32: windows under points (WindowFromPoint,
// ChildWindowFromPointEx, GetAncestor), their owners, the pointer, key and button state
// (GetAsyncKeyState), the foreground window, wheel routing, and wheel notches as input
// (SendInput) or as WM_MOUSEWHEEL sent to the window. Calls run per-monitor DPI aware, so points
// are physical pixels. Stateless: any thread may call.
class Win32Desktop final : public Desktop {
 public:
  DesktopWindow window_at(DesktopPoint point) override;
  DesktopWindow root_of(DesktopWindow window) override;
  DesktopWindow child_at(DesktopWindow window, DesktopPoint point) override;
  std::uint32_t process_of(DesktopWindow window) override;
  bool exists(DesktopWindow window) override;
  std::uint32_t own_process() override;
  std::optional<DesktopPoint> pointer() override;
  Result<void> move_pointer(DesktopPoint point) override;
  DesktopWindow foreground() override;
  void bring_to_front(DesktopWindow root) override;
  std::optional<int> wheel_routing() override;
  bool keys_or_buttons_held() override;
  bool send_wheel(WheelMethod method, DesktopWindow target, DesktopPoint point, bool down) override;
};

}  // namespace mirel::platform::windows
