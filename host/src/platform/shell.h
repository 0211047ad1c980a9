#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/page_outlet.h"
#include "common/result.h"
#include "platform/capture_protection.h"
#include "platform/pages.h"
#include "platform/tray.h"

namespace mirel::platform {

// Logical pixels: outer position of the window frame, inner size of its content.
struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct MonitorInfo {
  std::string name;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  double scale = 1.0;
  // The part not taken by panels and docks; empty when unknown.
  int work_x = 0;
  int work_y = 0;
  int work_width = 0;
  int work_height = 0;
};

// Physical pixels on the virtual desktop.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};

struct WindowFlags {
  bool visible = false;
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool decorated = true;
  bool focused = false;
  bool always_on_top = false;
};

// Windows by label, their pages, and the desktop services around them.
class Shell {
 public:
  virtual ~Shell() = default;

  // Queues work to the main loop and returns at once.
  virtual void post_to_main(std::function<void()> task) = 0;
  // Queues work to the main loop to run once `delay` has passed.
  virtual void post_to_main_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  virtual bool is_main_thread() const = 0;

  virtual std::vector<std::string> window_labels() const = 0;
  virtual bool has_window(const std::string& label) const = 0;
  virtual Result<void> show(const std::string& label) = 0;
  virtual Result<void> hide(const std::string& label) = 0;
  virtual Result<void> focus(const std::string& label) = 0;
  virtual Result<void> minimize(const std::string& label) = 0;
  virtual Result<void> unminimize(const std::string& label) = 0;
  virtual Result<void> set_maximized(const std::string& label, bool maximized) = 0;
  virtual Result<void> close(const std::string& label) = 0;
  virtual Result<void> set_always_on_top(const std::string& label, bool on_top) = 0;
  virtual Result<void> set_skip_taskbar(const std::string& label, bool skip) = 0;
  virtual Result<void> set_focusable(const std::string& label, bool focusable) = 0;
  virtual Result<void> set_decorated(const std::string& label, bool decorated) = 0;
  virtual Result<void> set_fullscreen(const std::string& label, bool fullscreen) = 0;
  virtual Result<void> set_size(const std::string& label, int width, int height) = 0;
  virtual Result<void> set_position(const std::string& label, int x, int y) = 0;
  virtual Result<void> center(const std::string& label) = 0;
  virtual Result<void> start_dragging(const std::string& label) = 0;
  virtual Result<WindowGeometry> geometry(const std::string& label) const = 0;
  virtual Result<WindowFlags> flags(const std::string& label) const = 0;
  virtual Result<std::string> title(const std::string& label) const = 0;
  virtual Result<double> scale_factor(const std::string& label) const = 0;
  virtual Result<MonitorInfo> monitor_of(const std::string& label) const = 0;
  virtual std::vector<MonitorInfo> monitors() const = 0;
  virtual Result<NativeWindow> native_window(const std::string& label) const = 0;

  // Puts the icon in the notification area; it stays until the process ends.
  virtual Result<void> create_tray(TraySpec spec) = 0;

  // Creates a window with its page; it stays hidden until shown.
  virtual Result<void> create_window(const WindowSpec& spec) = 0;
  // The top-left corner of the window's client area, in physical pixels.
  virtual Result<ScreenPoint> inner_position(const std::string& label) const = 0;
  // The monitor that holds the window, in physical pixels; nullopt when it is on none.
  virtual Result<std::optional<MonitorInfo>> current_monitor(const std::string& label) const = 0;
  // Keeps the window from ever being activated (shown, re-shown or clicked, it never takes the
  // keyboard focus). Answers whether the window system reads the state back as set.
  virtual Result<bool> make_non_activating(const std::string& label) = 0;
  // Shows the window above all others without activating it; the active window keeps focus.
  virtual Result<void> show_without_activation(const std::string& label) = 0;

  // The outlet of the page in that window, or null when there is none.
  virtual std::shared_ptr<PageOutlet> outlet(const std::string& label) const = 0;

  // Opens in the user's default browser or mail client; never through a shell.
  virtual Result<void> open_url(const std::string& url) = 0;
  virtual Result<void> write_clipboard(const std::string& text) = 0;

  // Ends the event loop; the process exits with `code`.
  virtual void quit(int code) = 0;
};

// Runs `task` on the main thread and waits for its result. Never call while holding a lock the
// main thread may want.
template <class F>
auto run_on_main(Shell& shell, F task) -> decltype(task()) {
  if (shell.is_main_thread()) return task();
  using R = decltype(task());
  auto promise = std::make_shared<std::promise<R>>();
  auto future = promise->get_future();
  shell.post_to_main([promise, task = std::move(task)]() mutable {
    if constexpr (std::is_void_v<R>) {
      task();
      promise->set_value();
    } else {
      promise->set_value(task());
    }
  });
  return future.get();
}

}  // namespace mirel::platform
