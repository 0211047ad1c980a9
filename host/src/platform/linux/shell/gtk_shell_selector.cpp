// What the area selector asks of the shell: geometry in physical pixels and windows that are
// shown without ever taking the keyboard focus.
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <memory>

#include "platform/linux/shell/gtk_shell.h"

namespace mirel::platform::linux_impl {

namespace {

Error no_window(const std::string& label) { return fail("window not found: " + label); }

GdkMonitor* monitor_of_widget(GtkWidget* widget) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  if (GdkWindow* window = gtk_widget_get_window(widget); window && gtk_widget_get_mapped(widget))
    return gdk_display_get_monitor_at_window(display, window);
  // Not on screen yet: where the window manager was asked to put it.
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
  gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
  return gdk_display_get_monitor_at_point(display, x + width / 2, y + height / 2);
}

struct XFreeDeleter {
  void operator()(void* data) const { XFree(data); }
};

// The input hint as the X server holds it: False means the window manager never gives focus.
bool takes_no_input(GdkWindow* window) {
  if (!GDK_IS_X11_WINDOW(window)) return true;  // other window systems: the toolkit's state is all there is
  std::unique_ptr<XWMHints, XFreeDeleter> hints(XGetWMHints(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window)));
  return hints && (hints->flags & InputHint) && !hints->input;
}

// The RandR monitor that shares the largest area with a rectangle (physical pixels); none
// when the rectangle lies on no monitor.
std::optional<MonitorInfo> x11_monitor_at(Display* display, int x, int y, int width, int height) {
  int count = 0;
  std::unique_ptr<XRRMonitorInfo, void (*)(XRRMonitorInfo*)> monitors(
      XRRGetMonitors(display, DefaultRootWindow(display), True, &count), XRRFreeMonitors);
  std::optional<MonitorInfo> best;
  long best_area = 0;
  for (int i = 0; monitors && i < count; ++i) {
    const XRRMonitorInfo& m = monitors.get()[i];
    const long overlap_w = std::min(x + width, m.x + m.width) - std::max(x, m.x);
    const long overlap_h = std::min(y + height, m.y + m.height) - std::max(y, m.y);
    const long area = overlap_w > 0 && overlap_h > 0 ? overlap_w * overlap_h : 0;
    if (area <= best_area) continue;
    best_area = area;
    std::unique_ptr<char, XFreeDeleter> name(m.name ? XGetAtomName(display, m.name) : nullptr);
    best = MonitorInfo{name ? name.get() : "", m.x, m.y, m.width, m.height, 1.0};
  }
  return best;
}

}  // namespace

Result<ScreenPoint> GtkShell::inner_position(const std::string& label) const {
  return run_on_main(const_cast<GtkShell&>(*this), [&]() -> Result<ScreenPoint> {
    GtkWidget* widget = widget_of(label);
    if (!widget) return no_window(label);
    const int scale = gtk_widget_get_scale_factor(widget);
    int x = 0, y = 0;
    if (GdkWindow* window = gtk_widget_get_window(widget); window && gtk_widget_get_mapped(widget))
      gdk_window_get_origin(window, &x, &y);
    else
      gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
    return ScreenPoint{x * scale, y * scale};
  });
}

Result<std::optional<MonitorInfo>> GtkShell::current_monitor(const std::string& label) const {
  return run_on_main(const_cast<GtkShell&>(*this), [&]() -> Result<std::optional<MonitorInfo>> {
    GtkWidget* widget = widget_of(label);
    if (!widget) return no_window(label);
    const int scale = gtk_widget_get_scale_factor(widget);
    GdkDisplay* display = gtk_widget_get_display(widget);
    if (GDK_IS_X11_DISPLAY(display)) {
      // The X server's own monitor list, as the capture sees it (monitors without an output too).
      GdkRectangle window{};
      if (GdkWindow* gdk_window = gtk_widget_get_window(widget); gdk_window && gtk_widget_get_mapped(widget)) {
        gdk_window_get_origin(gdk_window, &window.x, &window.y);
        window.width = gdk_window_get_width(gdk_window);
        window.height = gdk_window_get_height(gdk_window);
      } else {
        gtk_window_get_position(GTK_WINDOW(widget), &window.x, &window.y);
        gtk_window_get_size(GTK_WINDOW(widget), &window.width, &window.height);
      }
      auto monitor = x11_monitor_at(GDK_DISPLAY_XDISPLAY(display), window.x * scale, window.y * scale,
                                    window.width * scale, window.height * scale);
      if (monitor) monitor->scale = scale;
      return monitor;
    }
    GdkMonitor* monitor = monitor_of_widget(widget);
    if (!monitor) return std::optional<MonitorInfo>();
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    const char* model = gdk_monitor_get_model(monitor);
    return std::optional<MonitorInfo>(MonitorInfo{model ? model : "", area.x * scale, area.y * scale,
                                                  area.width * scale, area.height * scale, static_cast<double>(scale)});
  });
}

Result<bool> GtkShell::make_non_activating(const std::string& label) {
  return run_on_main(*this, [&]() -> Result<bool> {
    GtkWidget* widget = widget_of(label);
    if (!widget) return no_window(label);
    GtkWindow* window = GTK_WINDOW(widget);
    gtk_window_set_accept_focus(window, FALSE);
    gtk_window_set_focus_on_map(window, FALSE);
    // A utility window stays above and out of the task switcher; the type is read at mapping.
    if (!gtk_widget_get_mapped(widget)) gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
    // A hidden window gets its hints when it is mapped: the toolkit's record is what will be sent.
    GdkWindow* gdk_window = gtk_widget_get_window(widget);
    if (!gdk_window || !gtk_widget_get_mapped(widget))
      return !gtk_window_get_accept_focus(window) && !gtk_window_get_focus_on_map(window);
    gdk_display_sync(gdk_window_get_display(gdk_window));
    return takes_no_input(gdk_window);
  });
}

Result<void> GtkShell::show_without_activation(const std::string& label) {
  return run_on_main(*this, [&]() -> Result<void> {
    GtkWidget* widget = widget_of(label);
    if (!widget) return no_window(label);
    GtkWindow* window = GTK_WINDOW(widget);
    // Mapped with no user time: an EWMH window manager leaves the focus where it is.
    const gboolean focus_on_map = gtk_window_get_focus_on_map(window);
    gtk_window_set_focus_on_map(window, FALSE);
    gtk_widget_show(widget);
    if (GdkWindow* gdk_window = gtk_widget_get_window(widget)) gdk_window_raise(gdk_window);
    gtk_window_set_focus_on_map(window, focus_on_map);
    GdkDisplay* display = gtk_widget_get_display(widget);
    gdk_display_flush(display);
    return {};
  });
}

}  // namespace mirel::platform::linux_impl
