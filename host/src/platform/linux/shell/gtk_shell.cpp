/*
 * Runs the app's GTK windows, each a toplevel holding one WebKit view that loads a page from the
 * app's own origin and talks to it through a PageBridge. Windows live in windows_ keyed by label.
 * Their signal handlers hold the record's address, so a record is never replaced while live and is
 * freed only after its destroy emission ends. Most calls do their GTK work on the main thread
 * through run_on_main or post_to_main. Window events go to one handler, and the close interceptor
 * may veto close requests that the shell did not start.
 */
#include "platform/linux/shell/gtk_shell.h"

#include <gdk/gdkx.h>

#include "platform/linux/display/x11_taskbar.h"
#include "platform/linux/shell/page_bridge.h"
#include "platform/linux/shell/web_context.h"
#include "platform/linux/tray/linux_tray.h"

namespace mirel::platform::linux_impl {

// The record each window's signal handlers point at; it must stay at its address while the widget
// can still emit.
struct GtkShell::Window {
  GtkShell* shell = nullptr;
  std::string label;
  GtkWidget* widget = nullptr;  // owned by GTK's toplevel list until destroyed
  // Added to widget as its only child.
  WebKitWebView* view = nullptr;
  // Shared by the page bridge and the view.
  GObjectPtr<WebKitUserContentManager> content;
  std::unique_ptr<PageBridge> bridge;
  // flags() reports this stored value, which set_always_on_top keeps in step with GTK.
  bool always_on_top = false;
  bool closing = false;  // closed by Mirel itself: not offered to the interceptor
};

namespace {

Error no_window(const std::string& label) { return fail("window not found: " + label); }

// Focus is asked for on the user's behalf (a tray click, the page's request): stamped now, so the
// X server does not refuse it as older than the last focus change, which it would with the time
// of Mirel's own last input event.
guint32 focus_time(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window && GDK_IS_X11_WINDOW(window)) return gdk_x11_get_server_time(window);
  // Off X11, GDK_CURRENT_TIME is used instead.
  return GDK_CURRENT_TIME;
}

}  // namespace

// Static signal handlers. Each gets the Window record as its data, or the shell for theme changes,
// and reads the shell's private handlers.
struct WindowCallbacks {
  static void window_event(GtkShell::Window* window, WindowEvent event) {
    if (window->shell->on_window_event_) window->shell->on_window_event_(window->label, event);
  }
  static gboolean focus_in(GtkWidget*, GdkEvent*, gpointer data) {
    window_event(static_cast<GtkShell::Window*>(data), WindowEvent::FocusGained);
    // FALSE lets GTK's default focus handling continue.
    return FALSE;
  }
  static gboolean focus_out(GtkWidget*, GdkEvent*, gpointer data) {
    window_event(static_cast<GtkShell::Window*>(data), WindowEvent::FocusLost);
    return FALSE;
  }
  static void scale_changed(GObject*, GParamSpec*, gpointer data) {
    window_event(static_cast<GtkShell::Window*>(data), WindowEvent::ScaleChanged);
  }
  // Every close request is reported. TRUE keeps the window open, and that happens only when the
  // shell did not start the close itself and the interceptor claims it.
  static gboolean delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    window_event(window, WindowEvent::CloseRequested);
    const auto& intercept = window->shell->close_interceptor_;
    if (!window->closing && intercept && intercept(window->label)) return TRUE;
    return FALSE;
  }
  static void destroyed(GtkWidget*, gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    window->shell->on_window_destroyed(window->label);
  }
  // The labels are copied first and each is looked up again, so a window that is gone meanwhile is
  // skipped.
  static void theme_changed(GObject*, GParamSpec*, gpointer data) {
    auto* shell = static_cast<GtkShell*>(data);
    for (const auto& label : shell->window_labels())
      if (auto* window = shell->find(label)) window_event(window, WindowEvent::ThemeChanged);
  }
};

// main_thread_ is the constructing thread, so the shell must be built on the GTK thread.
// navigation_ hands external links to open_url.
GtkShell::GtkShell(GtkApplication* application, PageHost pages, Options options)
    : application_(application),
      pages_(std::move(pages)),
      options_(std::move(options)),
      main_thread_(std::this_thread::get_id()),
      navigation_(pages_, [this](const std::string& url) { (void)open_url(url); }) {
  // The getter looks the main window up on every call, so it follows a main window that has been
  // recreated.
  if (options_.automation) {
    automation_view_ = [this]() -> WebKitWebView* {
      auto* window = find("main");
      return window ? window->view : nullptr;
    };
  }
  context_ = make_web_context(pages_, options_.data_dir, options_.cache_dir,
                              options_.automation ? &automation_view_ : nullptr);
  // One theme listener serves all windows; the destructor disconnects it by its data, this.
  if (GtkSettings* settings = gtk_settings_get_default())
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(WindowCallbacks::theme_changed), this);
}

// The tray goes first. Then every handler bound to this shell or to a record is disconnected, so
// widgets that outlive the shell cannot call into it, and each bridge is closed.
GtkShell::~GtkShell() {
  tray_.reset();
  if (GtkSettings* settings = gtk_settings_get_default()) g_signal_handlers_disconnect_by_data(settings, this);
  for (auto& [label, window] : windows_) {
    window->bridge->close();
    g_signal_handlers_disconnect_by_data(window->widget, window.get());
  }
}

Result<void> GtkShell::create_window(const WindowSpec& spec) {
  // Off the main thread, the whole call is replayed there and its result returned.
  if (!is_main_thread()) return run_on_main(*this, [&] { return create_window(spec); });
  // The live window's signal handlers point at its record: it is never replaced.
  if (find(spec.label)) return fail("a window labelled " + spec.label + " exists already");
  auto window = std::make_unique<Window>();
  window->shell = this;
  window->label = spec.label;
  window->always_on_top = spec.always_on_top;

  GtkWidget* widget = gtk_application_window_new(application_);
  window->widget = widget;
  GtkWindow* gtk_window = GTK_WINDOW(widget);
  gtk_window_set_title(gtk_window, spec.title.c_str());
  gtk_window_set_default_size(gtk_window, spec.width, spec.height);
  gtk_window_set_resizable(gtk_window, spec.resizable);
  gtk_window_set_decorated(gtk_window, spec.decorations);
  gtk_window_set_keep_above(gtk_window, spec.always_on_top);
  gtk_window_set_skip_taskbar_hint(gtk_window, spec.skip_taskbar);
  gtk_window_set_accept_focus(gtk_window, spec.focusable);
  if (spec.center) gtk_window_set_position(gtk_window, GTK_WIN_POS_CENTER);
  // The window is placed only when both coordinates are given.
  if (spec.x && spec.y) gtk_window_move(gtk_window, *spec.x, *spec.y);
  gtk_window_set_focus_on_map(gtk_window, spec.focus_on_show);
  if (spec.transparent) {
    // Transparency needs an RGBA visual; when the screen has none, the window stays opaque.
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget))) {
      gtk_widget_set_visual(widget, visual);
      gtk_widget_set_app_paintable(widget, TRUE);
    }
  }

  window->content.reset(webkit_user_content_manager_new());
  window->bridge = std::make_unique<PageBridge>(spec.label, pages_, window->content.get());
  // Only the main window is marked as controlled by automation, matching automation_view_.
  const gboolean automated = options_.automation && spec.label == "main";
  window->view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                                   window->content.get(), "is-controlled-by-automation", automated, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(window->view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // Developer tools are on only when MIREL_DEVTOOLS is set, to any value.
  webkit_settings_set_enable_developer_extras(settings, g_getenv("MIREL_DEVTOOLS") != nullptr);
  // The panel changes a few small areas at a time. Painting them in software costs far less than
  // compositing the whole window through GL for every frame, which without a GPU is llvmpipe
  // (about 300 ms of CPU a second while an answer streams). The area selector keeps the default.
  if (spec.label == "main") {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  if (spec.transparent) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(window->view, &clear);
  }
  // The view's size request sets the window's minimum size.
  gtk_widget_set_size_request(GTK_WIDGET(window->view), spec.min_width, spec.min_height);
  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(window->view));
  gtk_widget_show(GTK_WIDGET(window->view));

  // The bridge gets a way to hand work to the main thread.
  window->bridge->bind(window->view, [this](std::function<void()> task) { post_to_main(std::move(task)); });
  navigation_.attach(window->view);
  // Handlers get the record's raw address, which is why a live label refuses a second
  // create_window.
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(WindowCallbacks::focus_in), window.get());
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(WindowCallbacks::focus_out), window.get());
  g_signal_connect(widget, "notify::scale-factor", G_CALLBACK(WindowCallbacks::scale_changed), window.get());
  g_signal_connect(widget, "delete-event", G_CALLBACK(WindowCallbacks::delete_event), window.get());
  g_signal_connect(widget, "destroy", G_CALLBACK(WindowCallbacks::destroyed), window.get());

  const std::string uri = pages_.origin + "/" + spec.page;
  webkit_web_view_load_uri(window->view, uri.c_str());
  // The record is stored last; until here the local unique_ptr owns it.
  windows_[spec.label] = std::move(window);
  return {};
}

void GtkShell::set_close_interceptor(std::function<bool(const std::string&)> interceptor) {
  close_interceptor_ = std::move(interceptor);
}

void GtkShell::set_window_event_handler(std::function<void(const std::string&, WindowEvent)> handler) {
  on_window_event_ = std::move(handler);
}

// Runs inside the destroy emission. It closes the bridge and removes the label at once, so find()
// and a new create_window with the same label see it gone. The record itself is freed by an idle
// callback after the emission has returned.
void GtkShell::on_window_destroyed(const std::string& label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  it->second->bridge->close();
  // The record is still referenced by the signal emission in progress; drop it afterwards.
  std::shared_ptr<Window> doomed(std::move(it->second));
  windows_.erase(it);
  // The posted lambda holds the last reference, which is released when the idle source is
  // destroyed after running.
  post_to_main([doomed] {});
  if (on_window_event_) on_window_event_(label, WindowEvent::Destroyed);
}

// Shared by the simple window calls below. It runs body on the main thread with the looked-up
// window, or returns the not-found error without calling body.
Result<void> GtkShell::window_op(const std::string& label, const std::function<void(Window*, GtkWindow*)>& body) {
  return run_on_main(*this, [&]() -> Result<void> {
    Window* window = find(label);
    if (!window) return no_window(label);
    body(window, GTK_WINDOW(window->widget));
    return {};
  });
}

GtkShell::Window* GtkShell::find(const std::string& label) const {
  auto it = windows_.find(label);
  // Null for an unknown label. The pointer stays valid until that window is destroyed.
  return it == windows_.end() ? nullptr : it->second.get();
}

GtkWidget* GtkShell::widget_of(const std::string& label) const {
  Window* window = find(label);
  return window ? window->widget : nullptr;
}

// The task is boxed on the heap for an idle source that runs it once. The destroy notify frees the
// box whether the task ran or the source was removed first.
void GtkShell::post_to_main(std::function<void()> task) {
  auto boxed = std::make_unique<std::function<void()>>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed.release(),
      [](gpointer data) { std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data)); });
}

// Like post_to_main, but the task runs after delay, counted in whole milliseconds.
void GtkShell::post_to_main_after(std::chrono::milliseconds delay, std::function<void()> task) {
  auto boxed = std::make_unique<std::function<void()>>(std::move(task));
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed.release(),
      [](gpointer data) { std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data)); });
}

bool GtkShell::is_main_thread() const { return std::this_thread::get_id() == main_thread_; }

std::vector<std::string> GtkShell::window_labels() const {
  // run_on_main takes a mutable shell, hence the const_cast; the lambda only reads.
  return run_on_main(const_cast<GtkShell&>(*this), [this] {
    std::vector<std::string> labels;
    for (const auto& [label, window] : windows_) labels.push_back(label);
    return labels;
  });
}

bool GtkShell::has_window(const std::string& label) const {
  return run_on_main(const_cast<GtkShell&>(*this), [&] { return find(label) != nullptr; });
}

Result<void> GtkShell::show(const std::string& label) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    gtk_widget_show(window->widget);
  });
}
Result<void> GtkShell::hide(const std::string& label) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    gtk_widget_hide(window->widget);
  });
}
Result<void> GtkShell::focus(const std::string& label) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    // Presenting raises, deiconifies and focuses the window, stamped with a fresh server time from
    // focus_time.
    gtk_window_present_with_time(gtk_window, focus_time(window->widget));
  });
}
Result<void> GtkShell::minimize(const std::string& label) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    gtk_window_iconify(gtk_window);
  });
}
Result<void> GtkShell::unminimize(const std::string& label) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    gtk_window_deiconify(gtk_window);
  });
}
Result<void> GtkShell::set_maximized(const std::string& label, bool maximized) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    maximized ? gtk_window_maximize(gtk_window) : gtk_window_unmaximize(gtk_window);
  });
}
Result<void> GtkShell::close(const std::string& label) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    // Set before closing, so delete_event lets this close through without asking the interceptor.
    window->closing = true;
    gtk_window_close(gtk_window);
  });
}
Result<void> GtkShell::set_always_on_top(const std::string& label, bool on_top) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    window->always_on_top = on_top;
    gtk_window_set_keep_above(gtk_window, on_top);
  });
}
Result<void> GtkShell::set_skip_taskbar(const std::string& label, bool skip) {
  return run_on_main(*this, [&]() -> Result<void> {
    Window* window = find(label);
    if (!window) return no_window(label);
    // Goes through set_window_skip_taskbar, whose own Result is returned, so window_op does not
    // fit here.
    return set_window_skip_taskbar(GTK_WINDOW(window->widget), skip);
  });
}
Result<void> GtkShell::set_focusable(const std::string& label, bool focusable) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    gtk_window_set_accept_focus(gtk_window, focusable);
  });
}
Result<void> GtkShell::set_decorated(const std::string& label, bool decorated) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    gtk_window_set_decorated(gtk_window, decorated);
  });
}
Result<void> GtkShell::set_fullscreen(const std::string& label, bool fullscreen) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    fullscreen ? gtk_window_fullscreen(gtk_window) : gtk_window_unfullscreen(gtk_window);
  });
}
Result<void> GtkShell::set_size(const std::string& label, int width, int height) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    gtk_window_resize(gtk_window, width, height);
  });
}
Result<void> GtkShell::set_position(const std::string& label, int x, int y) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    gtk_window_move(gtk_window, x, y);
  });
}
Result<void> GtkShell::center(const std::string& label) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    // Before realization, GTK centres the window when it first maps. Afterwards the window is
    // moved to the middle of its monitor's work area. Example: a work area at x 0 with width 1920
    // and a window 800 wide give x = 560.
    if (!gtk_widget_get_realized(window->widget)) {
      gtk_window_set_position(gtk_window, GTK_WIN_POS_CENTER);
    } else {
      int width = 0, height = 0;
      gtk_window_get_size(gtk_window, &width, &height);
      GdkDisplay* display = gtk_widget_get_display(window->widget);
      GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(window->widget));
      GdkRectangle area{};
      if (monitor) gdk_monitor_get_workarea(monitor, &area);
      gtk_window_move(gtk_window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
    }
  });
}
Result<void> GtkShell::start_dragging(const std::string& label) {
  return window_op(label, [&](Window* window, GtkWindow* gtk_window) {
    (void)window;
    (void)gtk_window;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window->widget));
    int x = 0, y = 0;
    if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
      gdk_device_get_position(pointer, nullptr, &x, &y);
    // Button 1 at the pointer's current position starts a window-manager move, as a title-bar drag
    // would.
    gtk_window_begin_move_drag(gtk_window, 1, x, y, GDK_CURRENT_TIME);
  });
}

Result<WindowGeometry> GtkShell::geometry(const std::string& label) const {
  return run_on_main(const_cast<GtkShell&>(*this), [&]() -> Result<WindowGeometry> {
    Window* window = find(label);
    if (!window) return no_window(label);
    WindowGeometry g;
    gtk_window_get_position(GTK_WINDOW(window->widget), &g.x, &g.y);
    gtk_window_get_size(GTK_WINDOW(window->widget), &g.width, &g.height);
    return g;
  });
}

Result<WindowFlags> GtkShell::flags(const std::string& label) const {
  return run_on_main(const_cast<GtkShell&>(*this), [&]() -> Result<WindowFlags> {
    Window* window = find(label);
    if (!window) return no_window(label);
    GtkWindow* gtk_window = GTK_WINDOW(window->widget);
    WindowFlags f;
    f.visible = gtk_widget_get_visible(window->widget);
    f.maximized = gtk_window_is_maximized(gtk_window);
    f.decorated = gtk_window_get_decorated(gtk_window);
    f.focused = gtk_window_is_active(gtk_window);
    f.always_on_top = window->always_on_top;
    // Minimized and fullscreen come from the GDK window state, so an unrealized window leaves them
    // at WindowFlags' defaults.
    if (GdkWindow* gdk_window = gtk_widget_get_window(window->widget)) {
      GdkWindowState state = gdk_window_get_state(gdk_window);
      f.minimized = state & GDK_WINDOW_STATE_ICONIFIED;
      f.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
    }
    return f;
  });
}

Result<std::string> GtkShell::title(const std::string& label) const {
  return run_on_main(const_cast<GtkShell&>(*this), [&]() -> Result<std::string> {
    Window* window = find(label);
    if (!window) return no_window(label);
    const char* title = gtk_window_get_title(GTK_WINDOW(window->widget));
    return std::string(title ? title : "");
  });
}

Result<double> GtkShell::scale_factor(const std::string& label) const {
  return run_on_main(const_cast<GtkShell&>(*this), [&]() -> Result<double> {
    Window* window = find(label);
    if (!window) return no_window(label);
    // GTK's scale is an integer, so fractional scaling is reported as a whole number.
    return static_cast<double>(gtk_widget_get_scale_factor(window->widget));
  });
}

namespace {
// The name is the monitor's model string, or empty when GDK has none.
MonitorInfo describe_monitor(GdkMonitor* monitor) {
  MonitorInfo info;
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  info.x = area.x;
  info.y = area.y;
  info.width = area.width;
  info.height = area.height;
  info.scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle work{};
  gdk_monitor_get_workarea(monitor, &work);
  info.work_x = work.x;
  info.work_y = work.y;
  info.work_width = work.width;
  info.work_height = work.height;
  const char* model = gdk_monitor_get_model(monitor);
  info.name = model ? model : "";
  return info;
}
}  // namespace

Result<MonitorInfo> GtkShell::monitor_of(const std::string& label) const {
  return run_on_main(const_cast<GtkShell&>(*this), [&]() -> Result<MonitorInfo> {
    Window* window = find(label);
    if (!window) return no_window(label);
    GdkDisplay* display = gtk_widget_get_display(window->widget);
    GdkWindow* gdk_window = gtk_widget_get_window(window->widget);
    // A window without a GDK window falls back to the primary monitor, then to monitor 0. The call
    // fails only if neither exists.
    GdkMonitor* monitor =
        gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window) : gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return fail("no monitor");
    return describe_monitor(monitor);
  });
}

std::vector<MonitorInfo> GtkShell::monitors() const {
  return run_on_main(const_cast<GtkShell&>(*this), [] {
    std::vector<MonitorInfo> list;
    GdkDisplay* display = gdk_display_get_default();
    // No default display gives an empty list.
    for (int i = 0; display && i < gdk_display_get_n_monitors(display); ++i)
      list.push_back(describe_monitor(gdk_display_get_monitor(display, i)));
    return list;
  });
}

std::shared_ptr<PageOutlet> GtkShell::outlet(const std::string& label) const {
  return run_on_main(const_cast<GtkShell&>(*this), [&]() -> std::shared_ptr<PageOutlet> {
    Window* window = find(label);
    // Null for an unknown label.
    return window ? window->bridge->outlet() : nullptr;
  });
}

Result<void> GtkShell::open_url(const std::string& url) {
  // The launch may talk to the desktop through GTK's display: main thread only.
  if (!is_main_thread()) return run_on_main(*this, [&] { return open_url(url); });
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    // The message falls back to "unknown error" when GIO set no error.
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return fail("Couldn't open the link: " + message);
  }
  return {};
}

Result<void> GtkShell::write_clipboard(const std::string& text) {
  return run_on_main(*this, [&]() -> Result<void> {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (!clipboard) return fail("The clipboard is not available.");
    // Storing asks a clipboard manager to keep the text after the app exits.
    gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
    gtk_clipboard_store(clipboard);
    return {};
  });
}

Result<NativeWindow> GtkShell::native_window(const std::string& label) const {
  return run_on_main(const_cast<GtkShell&>(*this), [&]() -> Result<NativeWindow> {
    Window* window = find(label);
    if (!window) return no_window(label);
    // A window not shown yet gets its X window now; it stays hidden.
    gtk_widget_realize(window->widget);
    GdkWindow* gdk_window = gtk_widget_get_window(window->widget);
    if (!gdk_window || !GDK_IS_X11_WINDOW(gdk_window)) return fail("the window has no X11 window");
    // The X window id, available only on X11.
    return static_cast<NativeWindow>(GDK_WINDOW_XID(gdk_window));
  });
}

Result<void> GtkShell::create_tray(TraySpec spec) {
  return run_on_main(*this, [&]() -> Result<void> {
    // Only one tray icon is allowed. When the tray reports itself unavailable, its reason is
    // returned and tray_ still keeps the object.
    if (tray_) return fail("the tray icon exists already");
    tray_ = std::make_unique<LinuxTray>(std::move(spec));
    if (const auto& why = tray_->unavailable()) return fail(*why);
    return {};
  });
}

void GtkShell::quit(int code) {
  // The exit code is set at once. The quit is posted so that it runs from the main loop, even when
  // called from another thread.
  exit_code_ = code;
  post_to_main([this] { g_application_quit(G_APPLICATION(application_)); });
}

}  // namespace mirel::platform::linux_impl
