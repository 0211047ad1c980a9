#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/shell.h"

namespace mirel::platform::fake {

// A desktop in memory: windows are records, the "main loop" is a queue the test drains.
class FakeShell final : public Shell {
 public:
  struct Window {
    WindowGeometry geometry{0, 0, 380, 520};
    WindowFlags flags;
    bool skip_taskbar = false;
    std::optional<std::string> skip_taskbar_error;  // the window manager refuses the flag
    bool focusable = true;
    std::string title;
    std::vector<std::string> scripts;  // what the page was sent, in order
    std::shared_ptr<PageOutlet> outlet;
    WindowSpec spec;  // as created by create_window
    double scale = 1.0;
    std::optional<ScreenPoint> inner;    // unset: the logical position times the scale
    std::optional<MonitorInfo> monitor;  // unset: the first monitor
    bool on_no_monitor = false;
    bool non_activating = false;
    bool non_activating_sticks = true;  // what the read-back answers
    int shown_without_activation = 0;
  };

  FakeShell();

  Window& add_window(const std::string& label);
  void remove_window(const std::string& label);
  Window* window(const std::string& label);

  // Runs queued main-loop work until none is left; returns how many tasks ran.
  int drain();
  void set_monitors(std::vector<MonitorInfo> monitors) { monitors_ = std::move(monitors); }
  std::vector<std::string> opened_urls;
  int opened_off_main = 0;                    // a real desktop's launch belongs to the main thread
  std::optional<std::string> create_failure;  // create_window fails with this text
  std::string clipboard;

  void post_to_main(std::function<void()> task) override;
  // Delayed work waits in `delayed` until the test runs it.
  void post_to_main_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> delayed;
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
  Result<void> create_window(const WindowSpec& spec) override;
  Result<ScreenPoint> inner_position(const std::string& label) const override;
  Result<std::optional<MonitorInfo>> current_monitor(const std::string& label) const override;
  Result<bool> make_non_activating(const std::string& label) override;
  Result<void> show_without_activation(const std::string& label) override;
  std::shared_ptr<PageOutlet> outlet(const std::string& label) const override;
  Result<void> open_url(const std::string& url) override;
  Result<void> write_clipboard(const std::string& text) override;
  void quit(int code) override;

  std::optional<int> quit_code;
  int skip_taskbar_calls = 0;
  std::optional<TraySpec> tray;

 private:
  Result<void> with(const std::string& label, const std::function<void(Window&)>& change);

  std::thread::id main_thread_;
  mutable std::recursive_mutex mutex_;
  std::map<std::string, Window> windows_;
  std::deque<std::function<void()>> queue_;
  std::vector<MonitorInfo> monitors_{{"Fake", 0, 0, 1920, 1080, 1.0}};
};

}  // namespace mirel::platform::fake
