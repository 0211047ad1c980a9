#include "platform/linux/display/x11_taskbar.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <chrono>
#include <memory>

namespace mirel::platform::linux_impl {

namespace {

constexpr const char* kSkipTaskbar = "_NET_WM_STATE_SKIP_TASKBAR";
constexpr const char* kSkipPager = "_NET_WM_STATE_SKIP_PAGER";
// How long a window manager may take to answer; only waited for when it does not.
constexpr auto kWindowManagerGrace = std::chrono::seconds(1);

struct XFreeDeleter {
  void operator()(void* data) const {
    if (data) XFree(data);
  }
};

struct SkipState {
  bool taskbar = false;
  bool pager = false;
};

// The window's _NET_WM_STATE as the X server holds it now.
SkipState read_skip_state(GdkWindow* window) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(window));
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom taskbar = XInternAtom(display, kSkipTaskbar, False);
  const Atom pager = XInternAtom(display, kSkipPager, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  SkipState found;
  if (XGetWindowProperty(display, GDK_WINDOW_XID(window), state, 0, 1024, False, XA_ATOM, &type, &format, &count,
                         &after, &raw) != Success)
    return found;
  std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
  if (type != XA_ATOM || format != 32 || !raw) return found;
  const auto* atoms = reinterpret_cast<const Atom*>(raw);
  for (unsigned long i = 0; i < count; ++i) {
    found.taskbar = found.taskbar || atoms[i] == taskbar;
    found.pager = found.pager || atoms[i] == pager;
  }
  return found;
}

bool matches(const SkipState& state, bool skip) { return state.taskbar == skip && state.pager == skip; }

}  // namespace

Result<void> set_window_skip_taskbar(GtkWindow* window, bool skip) {
  // GTK keeps the hints for the next time the window is mapped.
  gtk_window_set_skip_taskbar_hint(window, skip);
  gtk_window_set_skip_pager_hint(window, skip);
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  if (!gdk_window || !gtk_widget_get_mapped(GTK_WIDGET(window))) return {};
  // Wayland has no way for an application to leave the taskbar: say so rather than pretend.
  if (!GDK_IS_X11_WINDOW(gdk_window)) {
    if (skip) return fail("this Wayland session doesn't let an application leave the taskbar");
    return {};
  }
  if (matches(read_skip_state(gdk_window), skip)) return {};

  GdkScreen* screen = gdk_window_get_screen(gdk_window);
  if (!gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string(kSkipTaskbar)))
    return fail("the window manager does not support _NET_WM_STATE_SKIP_TASKBAR");
  // GTK sends nothing when its own hint has not changed, but another client may have cleared
  // the state: ask the window manager directly.
  gdk_window_set_skip_taskbar_hint(gdk_window, skip);
  gdk_window_set_skip_pager_hint(gdk_window, skip);
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk_window));
  const auto deadline = std::chrono::steady_clock::now() + kWindowManagerGrace;
  do {
    XSync(display, False);
    if (matches(read_skip_state(gdk_window), skip)) return {};
    g_usleep(10'000);
  } while (std::chrono::steady_clock::now() < deadline);
  return fail("the window manager did not apply _NET_WM_STATE_SKIP_TASKBAR");
}

}  // namespace mirel::platform::linux_impl
