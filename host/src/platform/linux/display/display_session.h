#pragma once

#include <string>

namespace mirel::platform::linux_impl {

// How Mirel reaches the desktop. Window states, screen capture, wheel input and key grabs are
// X11 facilities: in a Wayland session they work through XWayland for X11 applications only,
// and not at all when no X server answers.
enum class DisplaySession { x11, xwayland, wayland };

struct DisplayEnvironment {
  std::string gdk_backend;      // GDK_BACKEND as the user set it, or empty
  std::string wayland_display;  // WAYLAND_DISPLAY
  std::string session_type;     // XDG_SESSION_TYPE
  bool x_server_answers = false;
};

struct DisplayChoice {
  DisplaySession session = DisplaySession::x11;
  std::string allowed_backends;  // for gdk_set_allowed_backends; empty: the user's GDK_BACKEND decides
  std::string diagnostics;       // one line for the log
};

DisplayChoice decide_display(const DisplayEnvironment& environment);

// Reads the environment, asks the X server, and tells GDK; call before GTK opens a display.
DisplayChoice choose_display_backend();

// The session chosen at start-up (x11 before the choice).
DisplaySession display_session();
const char* display_session_name(DisplaySession session);

// The primitive's text where an X11 facility has no X server to work on.
inline constexpr const char* kNoXServer = "this Wayland session has no X server (XWayland)";
// Why screenshots fail in any Wayland session.
inline constexpr const char* kNoScreenInWayland = "a Wayland session doesn't let applications read the screen";

}  // namespace mirel::platform::linux_impl
