#pragma once

#include <cstdint>
#include <optional>

#include "common/result.h"

namespace mirel::platform {

// A window of the window system; 0 is none.
using DesktopWindow = std::uint64_t;

// Physical pixels on the virtual desktop.
struct DesktopPoint {
  int x = 0;
  int y = 0;
  bool operator==(const DesktopPoint&) const = default;
};

// How a wheel notch reaches a window: as real input at the pointer, or sent to the window.
enum class WheelMethod { Wheel, Message };

// What the scrolling capture asks of the desktop: windows under points, the pointer, the keys
// held and wheel input.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // The deepest window under the point.
  virtual DesktopWindow window_at(DesktopPoint point) = 0;
  // The top-level window that holds `window` (itself when it is one); 0 when there is none.
  virtual DesktopWindow root_of(DesktopWindow window) = 0;
  // The visible child of `window` at the point, or `window` itself.
  virtual DesktopWindow child_at(DesktopWindow window, DesktopPoint point) = 0;
  // The process that owns the window; 0 when unknown.
  virtual std::uint32_t process_of(DesktopWindow window) = 0;
  virtual bool exists(DesktopWindow window) = 0;
  virtual std::uint32_t own_process() = 0;

  virtual std::optional<DesktopPoint> pointer() = 0;
  // Fails with the system's text.
  virtual Result<void> move_pointer(DesktopPoint point) = 0;

  // The window with the keyboard focus; 0 when none.
  virtual DesktopWindow foreground() = 0;
  virtual void bring_to_front(DesktopWindow root) = 0;
  // 2 when the wheel goes to the window under the pointer; nullopt when unknown.
  virtual std::optional<int> wheel_routing() = 0;
  // Ctrl, Shift, Alt, either logo key, or the left, right or middle mouse button.
  virtual bool keys_or_buttons_held() = 0;

  // One notch down (`down`) or up; false when the system refused it.
  virtual bool send_wheel(WheelMethod method, DesktopWindow target, DesktopPoint point, bool down) = 0;
};

}  // namespace mirel::platform
