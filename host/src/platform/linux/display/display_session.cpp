/*
 * Decides at start-up whether GTK reaches the desktop over X11 directly, over XWayland inside a
 * Wayland session, or over Wayland alone. The answer goes into a process-wide atomic that
 * display_session reads later. choose_display_backend gathers the environment variables and probes
 * for an X server. It hands the result to decide_display, which only reads its argument, and then
 * restricts GDK's backends to match.
 */
#include "platform/linux/display/display_session.h"

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include <atomic>
#include <cstdlib>

namespace mirel::platform::linux_impl {

namespace {

std::atomic<DisplaySession> g_session{DisplaySession::x11};

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

constexpr const char* kXWaylandReach =
    "screenshots are unavailable; global shortcuts work while an X11 application has the focus";
constexpr const char* kWaylandOnlyLoss =
    "screenshots, scrolling, global shortcuts and hiding from the taskbar are unavailable";

}  // namespace

DisplayChoice decide_display(const DisplayEnvironment& environment) {
  const bool wayland_session = !environment.wayland_display.empty() || environment.session_type == "wayland";
  DisplayChoice choice;
  // A set GDK_BACKEND leaves allowed_backends empty, so GDK follows the user. The session is
  // wayland only when the value doesn't start with x11 on a Wayland desktop. For example,
  // GDK_BACKEND=wayland,x11 with WAYLAND_DISPLAY=wayland-0 gives wayland, while GDK_BACKEND=x11
  // there gives xwayland.
  if (!environment.gdk_backend.empty()) {
    // The user's choice stands; say what it costs.
    const bool x11_first = environment.gdk_backend.starts_with("x11");
    if (!x11_first && wayland_session) {
      choice.session = DisplaySession::wayland;
      choice.diagnostics = "display: Wayland (GDK_BACKEND=" + environment.gdk_backend + "): " + kWaylandOnlyLoss;
    } else {
      choice.session = wayland_session ? DisplaySession::xwayland : DisplaySession::x11;
      choice.diagnostics = "display: X11 (GDK_BACKEND=" + environment.gdk_backend + ")";
    }
    return choice;
  }
  // Without GDK_BACKEND, X11 is preferred whenever an X server answered, because the X11
  // facilities then still reach X11 applications. Only a Wayland session with no answering X
  // server falls back to the wayland backend.
  if (!wayland_session) {
    choice.allowed_backends = "x11";
    choice.diagnostics = "display: X11";
  } else if (environment.x_server_answers) {
    choice.session = DisplaySession::xwayland;
    choice.allowed_backends = "x11";
    choice.diagnostics = std::string("display: Wayland session, running through XWayland: ") + kXWaylandReach;
  } else {
    choice.session = DisplaySession::wayland;
    choice.allowed_backends = "wayland";
    choice.diagnostics = std::string("display: Wayland session without an X server: ") + kWaylandOnlyLoss;
  }
  return choice;
}

DisplayChoice choose_display_backend() {
  DisplayEnvironment environment{variable("GDK_BACKEND"), variable("WAYLAND_DISPLAY"), variable("XDG_SESSION_TYPE")};
  if (!variable("DISPLAY").empty()) {
    // Opening a connection also starts an XWayland that the compositor launches on demand.
    if (Display* display = XOpenDisplay(nullptr)) {
      environment.x_server_answers = true;
      XCloseDisplay(display);
    }
  }
  auto choice = decide_display(environment);
  // An empty list means the user's GDK_BACKEND governs, so GDK's backends are left as they are.
  if (!choice.allowed_backends.empty()) gdk_set_allowed_backends(choice.allowed_backends.c_str());
  g_session = choice.session;
  return choice;
}

DisplaySession display_session() { return g_session; }

const char* display_session_name(DisplaySession session) {
  switch (session) {
    case DisplaySession::x11:
      return "x11";
    case DisplaySession::xwayland:
      return "xwayland";
    case DisplaySession::wayland:
      return "wayland";
  }
  // Covers a value outside the enum, which would otherwise fall off the end of the function.
  return "x11";
}

}  // namespace mirel::platform::linux_impl
