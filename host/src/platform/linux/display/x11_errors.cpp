/*
 * Keeps one process-wide X error handler. It records errors on registered connections into a
 * per-thread code and returns, and passes errors from every other connection to the handler
 * installed before it. Only the first error after a reset is kept, so a caller resets, issues
 * requests, syncs and then reads the code.
 */
#include "platform/linux/display/x11_errors.h"

#include <mutex>
#include <set>

#include "common/os_error.h"

namespace mirel::platform::linux_impl {

namespace {

std::mutex g_connections_mutex;
std::set<Display*> g_connections;
XErrorHandler g_previous_handler = nullptr;
thread_local int t_error_code = 0;

int on_x_error(Display* display, XErrorEvent* event) {
  bool ours = false;
  {
    std::lock_guard lock(g_connections_mutex);
    ours = g_connections.contains(display);
  }
  if (ours) {
    if (!t_error_code) t_error_code = event->error_code;
    return 0;
  }
  return g_previous_handler ? g_previous_handler(display, event) : 0;
}

}  // namespace

void install_x_error_handler() {
  static std::once_flag once;
  std::call_once(once, [] { g_previous_handler = XSetErrorHandler(on_x_error); });
}

void own_x_connection(Display* display) {
  install_x_error_handler();
  std::lock_guard lock(g_connections_mutex);
  g_connections.insert(display);
}

void release_x_connection(Display* display) {
  std::lock_guard lock(g_connections_mutex);
  g_connections.erase(display);
}

int x_error_code() { return t_error_code; }
void reset_x_error() { t_error_code = 0; }

std::string x_error_text(Display* display, int code) {
  char text[256] = {};
  XGetErrorText(display, code, text, sizeof text);
  // The X code is offset into its own range, e.g. BadWindow (3) becomes 0x80040303.
  return os_error_text(text, 0x80040300u + static_cast<std::uint32_t>(code));
}

}  // namespace mirel::platform::linux_impl
