#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/linux/base/gobject_ptr.h"
#include "platform/linux/shell/navigation_policy.h"
#include "platform/pages.h"
#include "platform/shell.h"

namespace mirel::platform::linux_impl {

class LinuxTray;

// GTK 3 windows, each holding one WebKitGTK view of the app's own pages.
class GtkShell final : public Shell {
 public:
  struct Options {
    std::filesystem::path data_dir;  // local storage and other site data
    std::filesystem::path cache_dir;
    bool automation = false;  // accept a WebDriver session for the main window
  };

  GtkShell(GtkApplication* application, PageHost pages, Options options);
  ~GtkShell() override;

  // Creates the window hidden; the window-state store decides when it shows.
  Result<void> create_window(const WindowSpec& spec) override;
  void set_window_event_handler(std::function<void(const std::string&, WindowEvent)> handler);

  void post_to_main(std::function<void()> task) override;
  void post_to_main_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  // Asked when the user closes a window; answering true keeps it open (the app takes over).
  void set_close_interceptor(std::function<bool(const std::string&)> interceptor);
  bool is_main_thread() const override;

  std::vector<std::string> window_labels() const override;
  bool has_window(const std::string& label) const override;
  Result<void> show(const std::string& label) override;
  Result<void> hide(const std::string& label) override;
  Result<void> focus(const std::string& label) override;
  Result<void> minimize(const std::string& label) override;
  Result<void> unminimize(const std::string& label) override;
  Result<void> set_maximized(const std::string& label, bool maximized) override;
  Result<void> close(const std::string& label) override;
  Result<void> set_always_on_top(const std::string& label, bool on_top) override;
  Result<void> set_skip_taskbar(const std::string& label, bool skip) override;
  Result<void> set_focusable(const std::string& label, bool focusable) override;
  Result<void> set_decorated(const std::string& label, bool decorated) override;
  Result<void> set_fullscreen(const std::string& label, bool fullscreen) override;
  Result<void> set_size(const std::string& label, int width, int height) override;
  Result<void> set_position(const std::string& label, int x, int y) override;
  Result<void> center(const std::string& label) override;
  Result<void> start_dragging(const std::string& label) override;
  Result<WindowGeometry> geometry(const std::string& label) const override;
  Result<WindowFlags> flags(const std::string& label) const override;
  Result<std::string> title(const std::string& label) const override;
  Result<double> scale_factor(const std::string& label) const override;
  Result<MonitorInfo> monitor_of(const std::string& label) const override;
  std::vector<MonitorInfo> monitors() const override;
  Result<NativeWindow> native_window(const std::string& label) const override;
  Result<void> create_tray(TraySpec spec) override;
  // In gtk_shell_selector.cpp: physical geometry and non-activating windows.
  Result<ScreenPoint> inner_position(const std::string& label) const override;
  Result<std::optional<MonitorInfo>> current_monitor(const std::string& label) const override;
  Result<bool> make_non_activating(const std::string& label) override;
  Result<void> show_without_activation(const std::string& label) override;
  std::shared_ptr<PageOutlet> outlet(const std::string& label) const override;
  Result<void> open_url(const std::string& url) override;
  Result<void> write_clipboard(const std::string& text) override;
  void quit(int code) override;

  int exit_code() const { return exit_code_; }

  struct Window;

 private:
  Window* find(const std::string& label) const;
  // The toplevel widget of a window; main thread only.
  GtkWidget* widget_of(const std::string& label) const;
  // Runs a change to one window on the main thread; a missing window is an error.
  Result<void> window_op(const std::string& label, const std::function<void(Window*, GtkWindow*)>& body);
  void on_window_destroyed(const std::string& label);

  GtkApplication* application_;
  PageHost pages_;
  Options options_;
  std::thread::id main_thread_;
  std::function<WebKitWebView*()> automation_view_;
  GObjectPtr<WebKitWebContext> context_;
  NavigationPolicy navigation_;
  std::unique_ptr<LinuxTray> tray_;
  std::map<std::string, std::unique_ptr<Window>> windows_;
  std::function<void(const std::string&, WindowEvent)> on_window_event_;
  std::function<bool(const std::string&)> close_interceptor_;
  int exit_code_ = 0;

  friend struct WindowCallbacks;
};

}  // namespace mirel::platform::linux_impl
