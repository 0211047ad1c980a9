#pragma once

#include <X11/Xlib.h>

#include <mutex>
#include <optional>
#include <string>

#include "platform/desktop.h"

namespace mirel::platform::linux_impl {

// The desktop of an X server for the scrolling capture: windows under points by walking the
// window tree in stacking order, owners from _NET_WM_PID (or, for a window that names none,
// from the X-Resource extension), the active window from
// _NET_ACTIVE_WINDOW, the pointer and keys from the server, wheel notches through XTest (or
// sent to the window). Has its own display connection, used by one caller at a time.
class X11Desktop final : public Desktop {
 public:
  explicit X11Desktop(std::optional<std::string> display_name = std::nullopt);
  ~X11Desktop() override;
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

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

 private:
  Display* connect();
  ::Window child_under(::Window parent, int root_x, int root_y);
  ::Window top_level(::Window window);
  ::Window client_in(::Window frame, int depth);
  std::optional<unsigned long> cardinal(::Window window, Atom property);
  std::uint32_t client_process(::Window window);

  std::mutex mutex_;
  std::optional<std::string> display_name_;
  Display* display_ = nullptr;
  ::Window root_ = 0;
  Atom wm_state_ = 0;
  Atom wm_pid_ = 0;
  Atom active_window_ = 0;
  bool has_client_ids_ = false;
};

}  // namespace mirel::platform::linux_impl
