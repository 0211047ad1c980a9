/*
 * Implements Desktop for an X server over a private Xlib connection that connect opens on first
 * use and that lives until destruction. Each public method that talks to the server takes mutex_,
 * connects if needed, and then calls the private helpers, which assume the lock is held and
 * display_ is set. Errors go through the x11_errors handler, and most queries reset the per-thread
 * code before they run and read it after. As a result, a window destroyed between calls yields 0
 * or nullopt and does not end the process.
 */
#include "platform/linux/display/x11_desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <memory>

#include "platform/linux/display/x11_errors.h"

namespace mirel::platform::linux_impl {

namespace {

// Frees buffers Xlib allocated, such as XQueryTree children and property data. Xlib can hand back
// null for empty results, so null is skipped.
struct XFreeDeleter {
  void operator()(void* data) const {
    if (data) XFree(data);
  }
};

// Carries the count of returned values, which XResClientIdsDestroy needs alongside the array to
// free each entry.
struct ClientIdsDeleter {
  long count = 0;
  void operator()(XResClientIdValue* values) const {
    if (values) XResClientIdsDestroy(count, values);
  }
};

// X11 has one wheel: its buttons 4 (up) and 5 (down).
constexpr unsigned kWheelUp = 4;
constexpr unsigned kWheelDown = 5;

}  // namespace

X11Desktop::X11Desktop(std::optional<std::string> display_name) : display_name_(std::move(display_name)) {
  install_x_error_handler();
}

// Takes the lock so destruction waits for a call in progress. The connection is unregistered
// before it closes, so a later Display at the same address is not taken for this one.
X11Desktop::~X11Desktop() {
  std::lock_guard lock(mutex_);
  if (!display_) return;
  release_x_connection(display_);
  XCloseDisplay(display_);
}

// Returns the cached connection, or opens it and caches the root window and the three atoms. A
// failed open returns null and is tried again on the next call.
Display* X11Desktop::connect() {
  if (display_) return display_;
  Display* display = XOpenDisplay(display_name_ ? display_name_->c_str() : nullptr);
  if (!display) return nullptr;
  own_x_connection(display);
  display_ = display;
  root_ = DefaultRootWindow(display);
  wm_state_ = XInternAtom(display, "WM_STATE", False);
  wm_pid_ = XInternAtom(display, "_NET_WM_PID", False);
  active_window_ = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  // Client ids (and with them process ids) came with version 1.2 of the extension.
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  has_client_ids_ = XResQueryExtension(display, &event_base, &error_base) &&
                    XResQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 2));
  return display;
}

// The topmost viewable child of `parent` whose area holds the point; 0 when none.
::Window X11Desktop::child_under(::Window parent, int root_x, int root_y) {
  ::Window root_return = 0, parent_return = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  reset_x_error();
  // A window destroyed since the caller found it fails here with BadWindow. The handler records
  // that error, and it reads as no child.
  if (!XQueryTree(display_, parent, &root_return, &parent_return, &children, &count) || x_error_code()) return 0;
  std::unique_ptr<::Window, XFreeDeleter> owned(children);
  int local_x = 0, local_y = 0;
  ::Window ignored = 0;
  // Child positions are relative to the parent, so the root point is translated into the parent's
  // coordinates first.
  if (!XTranslateCoordinates(display_, root_, parent, root_x, root_y, &local_x, &local_y, &ignored)) return 0;
  // Children come bottom to top.
  for (unsigned i = count; i-- > 0;) {
    XWindowAttributes attributes;
    reset_x_error();
    if (!XGetWindowAttributes(display_, children[i], &attributes) || x_error_code()) continue;
    if (attributes.map_state != IsViewable || attributes.c_class == InputOnly) continue;
    // x and y mark the outer corner including the border, while width and height exclude it. For
    // example, a 100-wide child at x 10 with a 2-pixel border covers x 10 through 113.
    const int border = attributes.border_width;
    if (local_x >= attributes.x && local_x < attributes.x + attributes.width + 2 * border && local_y >= attributes.y &&
        local_y < attributes.y + attributes.height + 2 * border)
      return children[i];
  }
  return 0;
}

DesktopWindow X11Desktop::window_at(DesktopPoint point) {
  std::lock_guard lock(mutex_);
  if (!connect()) return 0;
  ::Window window = child_under(root_, point.x, point.y);
  if (!window) return 0;
  // Descends into nested children toward the deepest viewable window under the point. The cap of
  // 32 levels bounds the number of server round trips.
  for (int depth = 0; depth < 32; ++depth) {
    const ::Window child = child_under(window, point.x, point.y);
    if (!child) break;
    window = child;
  }
  return window;
}

// The child of the root window that holds `window` (a window manager's frame, or the window).
::Window X11Desktop::top_level(::Window window) {
  // Climbs parents until it reaches the window whose parent is the root. It returns 0 on an error,
  // when handed the root itself, or after 64 levels.
  for (int depth = 0; depth < 64 && window && window != root_; ++depth) {
    ::Window root_return = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    reset_x_error();
    if (!XQueryTree(display_, window, &root_return, &parent, &children, &count) || x_error_code()) return 0;
    if (children) XFree(children);
    if (parent == root_) return window;
    window = parent;
  }
  return 0;
}

// The application's window inside a frame: the one the window manager gave WM_STATE.
::Window X11Desktop::client_in(::Window frame, int depth) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  reset_x_error();
  // A zero-length request only tests whether WM_STATE exists, since type comes back None when it
  // is absent.
  XGetWindowProperty(display_, frame, wm_state_, 0, 0, False, AnyPropertyType, &type, &format, &items, &after, &data);
  if (data) XFree(data);
  if (!x_error_code() && type != None) return frame;
  // Recursion stops three levels below the frame, and children are tried topmost first.
  if (depth >= 3) return 0;
  ::Window root_return = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, frame, &root_return, &parent, &children, &count)) return 0;
  std::unique_ptr<::Window, XFreeDeleter> owned(children);
  for (unsigned i = count; i-- > 0;)
    if (::Window client = client_in(children[i], depth + 1)) return client;
  return 0;
}

DesktopWindow X11Desktop::root_of(DesktopWindow window) {
  std::lock_guard lock(mutex_);
  if (!connect() || !window) return 0;
  const ::Window top = top_level(static_cast<::Window>(window));
  if (!top) return 0;
  const ::Window client = client_in(top, 0);
  // A frame with no WM_STATE window inside falls back to the top-level window itself.
  return client ? client : top;
}

DesktopWindow X11Desktop::child_at(DesktopWindow window, DesktopPoint point) {
  std::lock_guard lock(mutex_);
  // Without a connection the given window comes back unchanged, the same answer as when no child
  // holds the point.
  if (!connect()) return window;
  const ::Window child = child_under(static_cast<::Window>(window), point.x, point.y);
  return child ? child : window;
}

// Reads the first item of a 32-bit property. Xlib returns format-32 data as an array of long, so
// the item is read as unsigned long even on 64-bit systems. A missing property, another format or
// an X error gives nullopt.
std::optional<unsigned long> X11Desktop::cardinal(::Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  reset_x_error();
  const int status = XGetWindowProperty(display_, window, property, 0, 1, False, AnyPropertyType, &type, &format,
                                        &items, &after, &data);
  std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
  if (status != Success || x_error_code() || !data || items < 1 || format != 32) return std::nullopt;
  return *reinterpret_cast<unsigned long*>(data);
}

std::uint32_t X11Desktop::process_of(DesktopWindow window) {
  std::lock_guard lock(mutex_);
  if (!connect() || !window) return 0;
  // The owner is named on the application's top-level window; look up from the window itself.
  for (::Window w = static_cast<::Window>(window); w && w != root_;) {
    if (auto pid = cardinal(w, wm_pid_)) return static_cast<std::uint32_t>(*pid);
    ::Window root_return = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    reset_x_error();
    if (!XQueryTree(display_, w, &root_return, &parent, &children, &count) || x_error_code()) return 0;
    if (children) XFree(children);
    w = parent;
  }
  // A window manager's frame: the owner of the application's window inside.
  ::Window owned_by_application = static_cast<::Window>(window);
  if (const ::Window top = top_level(static_cast<::Window>(window))) {
    const ::Window client = client_in(top, 0);
    // client != window skips a lookup the upward walk above has already made on that same window.
    if (client && client != window)
      if (auto pid = cardinal(client, wm_pid_)) return static_cast<std::uint32_t>(*pid);
    // Not the frame, which belongs to the window manager.
    if (client) owned_by_application = client;
  }
  // Nothing names the owner: ask the server which process holds the window's connection.
  return client_process(owned_by_application);
}

// The process of the X client that created `window`, from the X-Resource extension; 0 when the
// server does not know it (a connection over the network, or no extension).
std::uint32_t X11Desktop::client_process(::Window window) {
  // has_client_ids_ comes from the version check in connect, so an older server or a missing
  // extension ends here.
  if (!has_client_ids_) return 0;
  XResClientIdSpec spec{};
  // The server maps the window id to the connection that created it.
  spec.client = window;
  spec.mask = XRES_CLIENT_ID_PID_MASK;
  long count = 0;
  XResClientIdValue* values = nullptr;
  reset_x_error();
  const Status status = XResQueryClientIds(display_, 1, &spec, &count, &values);
  // The deleter captures count, so the values are destroyed on every return path below.
  std::unique_ptr<XResClientIdValue, ClientIdsDeleter> owned(values, ClientIdsDeleter{count});
  if (status != Success || x_error_code()) return 0;
  // Several id types can come back, and only a PID entry with a positive value is used.
  for (long i = 0; i < count; ++i) {
    if (XResGetClientIdType(&values[i]) != XRES_CLIENT_ID_PID) continue;
    const pid_t pid = XResGetClientPid(&values[i]);
    if (pid > 0) return static_cast<std::uint32_t>(pid);
  }
  return 0;
}

bool X11Desktop::exists(DesktopWindow window) {
  std::lock_guard lock(mutex_);
  if (!connect() || !window) return false;
  XWindowAttributes attributes;
  reset_x_error();
  // A destroyed window makes this call fail with BadWindow, which the handler records, so
  // existence is the absence of both failure signs.
  const bool got = XGetWindowAttributes(display_, static_cast<::Window>(window), &attributes) != 0;
  return got && !x_error_code();
}

std::uint32_t X11Desktop::own_process() { return static_cast<std::uint32_t>(getpid()); }

std::optional<DesktopPoint> X11Desktop::pointer() {
  std::lock_guard lock(mutex_);
  if (!connect()) return std::nullopt;
  ::Window root_return = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned mask = 0;
  // XQueryPointer returns False when the pointer is on a screen other than root_'s, and that case
  // reports no position.
  if (!XQueryPointer(display_, root_, &root_return, &child, &root_x, &root_y, &x, &y, &mask)) return std::nullopt;
  return DesktopPoint{root_x, root_y};
}

Result<void> X11Desktop::move_pointer(DesktopPoint point) {
  std::lock_guard lock(mutex_);
  // The message names the display that was asked for, or Xlib's default name taken from DISPLAY
  // when none was given.
  if (!connect()) return fail("Cannot open display " + display_name_.value_or(XDisplayName(nullptr)));
  reset_x_error();
  XWarpPointer(display_, None, root_, 0, 0, 0, 0, point.x, point.y);
  // XSync makes the server process the warp, so any error reaches the handler before the code is
  // read.
  XSync(display_, False);
  if (const int code = x_error_code()) return fail(x_error_text(display_, code));
  return {};
}

DesktopWindow X11Desktop::foreground() {
  std::lock_guard lock(mutex_);
  if (!connect()) return 0;
  // The root window's _NET_ACTIVE_WINDOW holds the active window id, and a missing property gives
  // 0.
  return cardinal(root_, active_window_).value_or(0);
}

void X11Desktop::bring_to_front(DesktopWindow root) {
  std::lock_guard lock(mutex_);
  if (!connect()) return;
  // Asked of the window manager as a pager would (source 2), which EWMH managers honour.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<::Window>(root);
  event.xclient.message_type = active_window_;
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;
  event.xclient.data.l[1] = CurrentTime;
  // Sent to the root with the substructure masks so that the window manager, which selects
  // SubstructureRedirect there, receives it. XFlush sends the event without waiting for a reply.
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display_);
}

// X11 delivers the wheel to the window under the pointer, whatever has the focus: the routing
// that Windows calls 2.
std::optional<int> X11Desktop::wheel_routing() { return 2; }

bool X11Desktop::keys_or_buttons_held() {
  std::lock_guard lock(mutex_);
  if (!connect()) return false;
  // XQueryKeymap fills 256 bits, one per keycode. For example, keycode 37 is bit 5 of byte 4.
  char keys[32] = {};
  XQueryKeymap(display_, keys);
  // Only the listed modifier keys and mouse buttons 1 to 3 count, so other held keys are ignored.
  for (KeySym symbol :
       {XK_Control_L, XK_Control_R, XK_Shift_L, XK_Shift_R, XK_Alt_L, XK_Alt_R, XK_Super_L, XK_Super_R}) {
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    if (code && (keys[code / 8] & (1 << (code % 8)))) return true;
  }
  ::Window root_return = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned mask = 0;
  XQueryPointer(display_, root_, &root_return, &child, &root_x, &root_y, &x, &y, &mask);
  return (mask & (Button1Mask | Button2Mask | Button3Mask)) != 0;
}

// The Wheel method sends the notch through XTest as a real press and release at the pointer.
// Otherwise a synthetic ButtonPress and ButtonRelease go straight to target, with the point
// translated into target's coordinates.
bool X11Desktop::send_wheel(WheelMethod method, DesktopWindow target, DesktopPoint point, bool down) {
  std::lock_guard lock(mutex_);
  if (!connect()) return false;
  const unsigned button = down ? kWheelDown : kWheelUp;
  reset_x_error();
  if (method == WheelMethod::Wheel) {
    if (!XTestFakeButtonEvent(display_, button, True, CurrentTime) ||
        !XTestFakeButtonEvent(display_, button, False, CurrentTime))
      return false;
  } else {
    const auto window = static_cast<::Window>(target);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display_, root_, window, point.x, point.y, &x, &y, &child);
    XEvent event{};
    event.xbutton.type = ButtonPress;
    event.xbutton.window = window;
    event.xbutton.root = root_;
    event.xbutton.subwindow = None;
    event.xbutton.time = CurrentTime;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.x_root = point.x;
    event.xbutton.y_root = point.y;
    event.xbutton.same_screen = True;
    event.xbutton.button = button;
    // propagate True lets the event climb to the nearest ancestor that selects button events when
    // target itself does not.
    if (!XSendEvent(display_, window, True, ButtonPressMask, &event)) return false;
    event.xbutton.type = ButtonRelease;
    // The release carries the held button's state bit, as a real release would, while the press
    // went out with state 0.
    event.xbutton.state = button == kWheelDown ? Button5Mask : Button4Mask;
    if (!XSendEvent(display_, window, True, ButtonReleaseMask, &event)) return false;
  }
  // XSync collects any error from the requests above, so the result tells whether the server
  // accepted them.
  XSync(display_, False);
  return x_error_code() == 0;
}

}  // namespace mirel::platform::linux_impl
