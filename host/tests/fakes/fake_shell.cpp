/*
 * Simulates the windowing shell in memory: windows are records in a label-keyed map, posted
 * main-loop work waits in a queue until the test calls drain, and delayed work waits in the public
 * `delayed` list. One recursive mutex guards the map and the queue. Most window calls go through
 * `with`, which finds the label under that lock and edits the record in place, or fails with the
 * not-found text. Each window gets a PageOutlet whose posts land in the same queue and whose
 * scripts are appended to the record.
 */
#include "fakes/fake_shell.h"

#include <iterator>

namespace mirel::platform::fake {

// The constructing thread counts as the main thread.
FakeShell::FakeShell() : main_thread_(std::this_thread::get_id()) {}

FakeShell::Window& FakeShell::add_window(const std::string& label) {
  std::lock_guard lock(mutex_);
  // operator[] reuses an existing record, keeping its fields but giving it a new outlet.
  Window& window = windows_[label];
  window.outlet = std::make_shared<PageOutlet>([this](std::function<void()> task) { post_to_main(std::move(task)); },
                                               [this, label](const std::string& script) {
                                                 std::lock_guard inner(mutex_);
                                                 if (auto it = windows_.find(label); it != windows_.end())
                                                   it->second.scripts.push_back(script);
                                               });
  return window;
}

void FakeShell::remove_window(const std::string& label) {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(label); it != windows_.end()) {
    // Closing first lets other holders of the outlet see it closed; unknown labels are ignored.
    it->second.outlet->close();
    windows_.erase(it);
  }
}

FakeShell::Window* FakeShell::window(const std::string& label) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  // The pointer is returned after unlocking but stays valid until the window is removed, since map
  // nodes do not move.
  return it == windows_.end() ? nullptr : &it->second;
}

int FakeShell::drain() {
  int ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return ran;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Tasks run outside the lock, so a task may post more and those run in this same drain.
    task();
    ++ran;
  }
}

void FakeShell::post_to_main(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
}

void FakeShell::post_to_main_after(std::chrono::milliseconds delay, std::function<void()> task) {
  std::lock_guard lock(mutex_);
  // Never run by drain; the test runs these itself.
  delayed.emplace_back(delay, std::move(task));
}

bool FakeShell::is_main_thread() const { return std::this_thread::get_id() == main_thread_; }

std::vector<std::string> FakeShell::window_labels() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> labels;
  for (const auto& [label, _] : windows_) labels.push_back(label);
  return labels;
}

bool FakeShell::has_window(const std::string& label) const {
  std::lock_guard lock(mutex_);
  return windows_.contains(label);
}

Result<void> FakeShell::with(const std::string& label, const std::function<void(Window&)>& change) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return fail("window not found: " + label);
  // The change runs with the lock held, so it must not wait on another thread that needs the
  // shell.
  change(it->second);
  return {};
}

Result<void> FakeShell::show(const std::string& l) {
  return with(l, [](Window& w) { w.flags.visible = true; });
}
Result<void> FakeShell::hide(const std::string& l) {
  return with(l, [](Window& w) { w.flags.visible = false; });
}
Result<void> FakeShell::focus(const std::string& l) {
  // A window that is not focusable loses focus instead of gaining it.
  return with(l, [](Window& w) { w.flags.focused = w.focusable; });
}
Result<void> FakeShell::minimize(const std::string& l) {
  return with(l, [](Window& w) { w.flags.minimized = true; });
}
Result<void> FakeShell::unminimize(const std::string& l) {
  return with(l, [](Window& w) { w.flags.minimized = false; });
}
Result<void> FakeShell::set_maximized(const std::string& l, bool v) {
  return with(l, [v](Window& w) { w.flags.maximized = v; });
}
Result<void> FakeShell::close(const std::string& l) {
  // Succeeds even for an unknown label.
  remove_window(l);
  return {};
}
Result<void> FakeShell::set_always_on_top(const std::string& l, bool v) {
  return with(l, [v](Window& w) { w.flags.always_on_top = v; });
}
Result<void> FakeShell::set_skip_taskbar(const std::string& l, bool v) {
  // A refused flag returns before counting, so skip_taskbar_calls counts only accepted or
  // unknown-label calls.
  if (auto* w = window(l); w && w->skip_taskbar_error) return fail(*w->skip_taskbar_error);
  ++skip_taskbar_calls;
  return with(l, [v](Window& w) { w.skip_taskbar = v; });
}
Result<void> FakeShell::set_focusable(const std::string& l, bool v) {
  return with(l, [v](Window& w) { w.focusable = v; });
}
Result<void> FakeShell::set_decorated(const std::string& l, bool v) {
  return with(l, [v](Window& w) { w.flags.decorated = v; });
}
Result<void> FakeShell::set_fullscreen(const std::string& l, bool v) {
  return with(l, [v](Window& w) { w.flags.fullscreen = v; });
}
Result<void> FakeShell::set_size(const std::string& l, int width, int height) {
  return with(l, [=](Window& w) {
    w.geometry.width = width;
    w.geometry.height = height;
  });
}
Result<void> FakeShell::set_position(const std::string& l, int x, int y) {
  return with(l, [=](Window& w) {
    w.geometry.x = x;
    w.geometry.y = y;
  });
}
Result<void> FakeShell::center(const std::string& l) {
  // Always centres on the first monitor with integer division: width 380 on 1920 gives x 770.
  const MonitorInfo m = monitors_.front();
  return with(l, [&m](Window& w) {
    w.geometry.x = m.x + (m.width - w.geometry.width) / 2;
    w.geometry.y = m.y + (m.height - w.geometry.height) / 2;
  });
}
Result<void> FakeShell::start_dragging(const std::string& l) {
  // Only checks that the window exists.
  return with(l, [](Window&) {});
}

Result<WindowGeometry> FakeShell::geometry(const std::string& l) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(l);
  if (it == windows_.end()) return fail("window not found: " + l);
  return it->second.geometry;
}
Result<WindowFlags> FakeShell::flags(const std::string& l) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(l);
  if (it == windows_.end()) return fail("window not found: " + l);
  return it->second.flags;
}
Result<std::string> FakeShell::title(const std::string& l) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(l);
  if (it == windows_.end()) return fail("window not found: " + l);
  return it->second.title;
}
Result<double> FakeShell::scale_factor(const std::string& l) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(l);
  if (it == windows_.end()) return fail("window not found: " + l);
  return it->second.scale;
}
Result<MonitorInfo> FakeShell::monitor_of(const std::string& l) const {
  if (!has_window(l)) return fail("window not found: " + l);
  // Every window is reported on the first monitor.
  return monitors_.front();
}
std::vector<MonitorInfo> FakeShell::monitors() const { return monitors_; }

Result<void> FakeShell::create_window(const WindowSpec& spec) {
  // A set failure returns before any window is made.
  if (create_failure) return fail(*create_failure);
  // An existing label is reused and its geometry, flags and title are overwritten from the spec; a
  // missing x or y becomes 0.
  Window& window = add_window(spec.label);
  std::lock_guard lock(mutex_);
  window.spec = spec;
  window.title = spec.title;
  window.focusable = spec.focusable;
  window.geometry = {spec.x.value_or(0), spec.y.value_or(0), spec.width, spec.height};
  window.flags.decorated = spec.decorations;
  window.flags.always_on_top = spec.always_on_top;
  window.skip_taskbar = spec.skip_taskbar;
  return {};
}

Result<ScreenPoint> FakeShell::inner_position(const std::string& l) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(l);
  if (it == windows_.end()) return fail("window not found: " + l);
  const Window& w = it->second;
  if (w.inner) return *w.inner;
  // Without an explicit inner point the logical position is scaled and truncated: x 101 at scale
  // 1.5 gives 151.
  return ScreenPoint{static_cast<int>(w.geometry.x * w.scale), static_cast<int>(w.geometry.y * w.scale)};
}

Result<std::optional<MonitorInfo>> FakeShell::current_monitor(const std::string& l) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(l);
  if (it == windows_.end()) return fail("window not found: " + l);
  // A window placed on no monitor answers successfully with an empty optional.
  if (it->second.on_no_monitor) return std::optional<MonitorInfo>();
  return std::optional<MonitorInfo>(it->second.monitor.value_or(monitors_.front()));
}

Result<bool> FakeShell::make_non_activating(const std::string& l) {
  bool sticks = false;
  // Focusable is always cleared; whether the flag took is read from non_activating_sticks and
  // returned.
  auto done = with(l, [&sticks](Window& w) {
    w.focusable = false;
    w.non_activating = w.non_activating_sticks;
    sticks = w.non_activating;
  });
  // An unknown label passes the not-found text on.
  if (!done) return fail(done.error());
  return sticks;
}

Result<void> FakeShell::show_without_activation(const std::string& l) {
  return with(l, [](Window& w) {
    w.flags.visible = true;
    w.flags.always_on_top = true;
    // Counts each call so a test can see how often the window was shown this way.
    ++w.shown_without_activation;
  });
}

std::shared_ptr<PageOutlet> FakeShell::outlet(const std::string& l) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(l);
  return it == windows_.end() ? nullptr : it->second.outlet;
}

Result<void> FakeShell::open_url(const std::string& url) {
  std::lock_guard lock(mutex_);
  opened_urls.push_back(url);
  // Records calls made from threads other than the constructing one.
  if (!is_main_thread()) ++opened_off_main;
  return {};
}
Result<void> FakeShell::write_clipboard(const std::string& text) {
  std::lock_guard lock(mutex_);
  clipboard = text;
  return {};
}
void FakeShell::quit(int code) { quit_code = code; }

Result<NativeWindow> FakeShell::native_window(const std::string& label) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return fail("window not found: " + label);
  // The handle is the window's 1-based position in label order, so labels "a" and "main" give
  // "main" handle 2; adding or removing an earlier label changes it.
  return static_cast<NativeWindow>(std::distance(windows_.begin(), it) + 1);
}

Result<void> FakeShell::create_tray(TraySpec spec) {
  // A later call replaces the stored tray.
  tray = std::move(spec);
  return {};
}

}  // namespace mirel::platform::fake
