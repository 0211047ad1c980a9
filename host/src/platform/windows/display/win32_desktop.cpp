/*
 * User32 queries and input for the scrolling capture, each a thin wrapper that turns a
 * DesktopWindow id into an HWND and back through uintptr_t, with 0 meaning no window. Calls that
 * take or return screen points open a DpiScope first, so coordinates are physical pixels. Wheel
 * notches go either through SendInput, which follows the system's wheel routing, or straight to a
 * target window as WM_MOUSEWHEEL with a timeout, so a hung window cannot block the caller.
 */
#include "platform/windows/display/win32_desktop.h"

#include <windows.h>

#include "platform/windows/base/hresult_text.h"
#include "platform/windows/display/dpi_scope.h"

namespace mirel::platform::windows {

namespace {

// Older SDK headers lack it: where the wheel goes (2 = the window under the pointer).
constexpr UINT kGetMouseWheelRouting = 0x201C;
// One notch per call; send_wheel negates it for a downward scroll.
constexpr short kNotch = WHEEL_DELTA;
// Upper bound on how long send_wheel waits for the target to handle WM_MOUSEWHEEL.
constexpr UINT kMessageTimeoutMs = 350;

// The id is the HWND's pointer value, so 0 maps to a null HWND and back.
HWND hwnd(DesktopWindow window) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)); }
DesktopWindow id(HWND window) { return static_cast<DesktopWindow>(reinterpret_cast<std::uintptr_t>(window)); }

// Held keys and buttons that make a scroll unsafe: Ctrl, Shift, Alt, both Windows keys, and the
// left, right and middle mouse buttons.
constexpr int kGuardedKeys[] = {VK_CONTROL, VK_SHIFT, VK_MENU, VK_LWIN, VK_RWIN, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

}  // namespace

DesktopWindow Win32Desktop::window_at(DesktopPoint point) {
  DpiScope dpi;
  return id(WindowFromPoint(POINT{point.x, point.y}));
}

DesktopWindow Win32Desktop::root_of(DesktopWindow window) {
  if (!window) return 0;
  return id(GetAncestor(hwnd(window), GA_ROOT));
}

DesktopWindow Win32Desktop::child_at(DesktopWindow window, DesktopPoint point) {
  DpiScope dpi;
  POINT client{point.x, point.y};
  // A null window or a failed conversion to client coordinates returns the window itself, so the
  // caller always has something to target.
  if (!window || !ScreenToClient(hwnd(window), &client)) return window;
  // Invisible, disabled and transparent children are skipped, so the point lands on a child that
  // would take input; a null result falls back to the window.
  HWND child = ChildWindowFromPointEx(hwnd(window), client, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
  return child ? id(child) : window;
}

std::uint32_t Win32Desktop::process_of(DesktopWindow window) {
  DWORD pid = 0;
  // Pid 0 stands for no process: either a null id or a call that found no owning thread.
  if (!window || !GetWindowThreadProcessId(hwnd(window), &pid)) return 0;
  return pid;
}

bool Win32Desktop::exists(DesktopWindow window) { return window && IsWindow(hwnd(window)); }

std::uint32_t Win32Desktop::own_process() { return GetCurrentProcessId(); }

std::optional<DesktopPoint> Win32Desktop::pointer() {
  DpiScope dpi;
  POINT point{};
  if (!GetCursorPos(&point)) return std::nullopt;
  return DesktopPoint{point.x, point.y};
}

Result<void> Win32Desktop::move_pointer(DesktopPoint point) {
  DpiScope dpi;
  SetLastError(ERROR_SUCCESS);
  if (!SetCursorPos(point.x, point.y)) return fail(last_error_text());
  return {};
}

DesktopWindow Win32Desktop::foreground() { return id(GetForegroundWindow()); }

void Win32Desktop::bring_to_front(DesktopWindow root) {
  // Windows may refuse (foreground lock); the caller checks the foreground window afterwards.
  if (root) SetForegroundWindow(hwnd(root));
}

std::optional<int> Win32Desktop::wheel_routing() {
  DWORD routing = 0;
  // Nullopt when the query fails, so the caller has no routing to go by rather than a made-up one.
  if (!SystemParametersInfoW(kGetMouseWheelRouting, 0, &routing, 0)) return std::nullopt;
  return static_cast<int>(routing);
}

bool Win32Desktop::keys_or_buttons_held() {
  // The high bit of GetAsyncKeyState's result is set while the key is down at the moment of the
  // call; the low bit is ignored.
  for (int key : kGuardedKeys)
    if (GetAsyncKeyState(key) & 0x8000) return true;
  return false;
}

bool Win32Desktop::send_wheel(WheelMethod method, DesktopWindow target, DesktopPoint point, bool down) {
  // A negative delta scrolls down, so down = true gives -kNotch.
  const short delta = down ? -kNotch : kNotch;
  if (method == WheelMethod::Wheel) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // The signed delta goes through LONG, so a negative notch keeps its two's-complement bits in
    // the DWORD field.
    input.mi.mouseData = static_cast<DWORD>(static_cast<LONG>(delta));
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // SendInput returns the number of events it inserted, so anything but 1 counts as failure.
    return SendInput(1, &input, sizeof input) == 1;
  }
  // The message route needs a window; without one nothing is sent.
  if (!target) return false;
  // wParam: the delta in the high word, no key state; lParam: the point in screen coordinates.
  const WPARAM wparam = MAKEWPARAM(0, static_cast<WORD>(delta));
  // Each coordinate is cut to 16 bits through short, so negative coordinates on monitors left of
  // or above the primary still read back correctly as signed words.
  const LPARAM lparam =
      MAKELPARAM(static_cast<WORD>(static_cast<short>(point.x)), static_cast<WORD>(static_cast<short>(point.y)));
  DWORD_PTR answer = 0;
  // SMTO_ABORTIFHUNG gives up at once on a hung window and SMTO_ERRORONEXIT fails if the target's
  // thread exits; a zero return (timeout or error) reports false.
  return SendMessageTimeoutW(hwnd(target), WM_MOUSEWHEEL, wparam, lparam, SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT,
                             kMessageTimeoutMs, &answer) != 0;
}

}  // namespace mirel::platform::windows
