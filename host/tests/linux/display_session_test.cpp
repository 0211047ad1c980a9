/*
 * Checks decide_display against a table of display environments. Each case compares the chosen
 * session and the allowed backends, and also the diagnostics line where the case gives one. Every
 * case runs under SCOPED_TRACE, so a failure names the case.
 */
#include "platform/linux/display/display_session.h"

#include <gtest/gtest.h>

namespace mirel::platform::linux_impl {
namespace {

struct Case {
  const char* what;
  // The case descriptions read these fields as the user's GDK_BACKEND, the Wayland socket, the
  // session type, and whether an X server answers.
  DisplayEnvironment environment;
  DisplaySession session;
  // In every case where the user set GDK_BACKEND, the expected allowed_backends is empty.
  const char* allowed;
  const char* diagnostics;
};

TEST(DisplaySession, ChoosesX11WhereverAnXServerAnswers) {
  const Case cases[] = {
      {"an X11 session", {"", "", "x11", true}, DisplaySession::x11, "x11", "display: X11"},
      {"Wayland with XWayland",
       {"", "wayland-0", "wayland", true},
       DisplaySession::xwayland,
       "x11",
       "display: Wayland session, running through XWayland: screenshots are unavailable; global shortcuts work while "
       "an X11 application has the focus"},
      {"a Wayland socket without the session type",
       {"", "wayland-0", "", true},
       DisplaySession::xwayland,
       "x11",
       nullptr},
      {"Wayland and no X server",
       {"", "wayland-0", "wayland", false},
       DisplaySession::wayland,
       "wayland",
       "display: Wayland session without an X server: screenshots, scrolling, global shortcuts and hiding from the "
       "taskbar are unavailable"},
      {"the user's GDK_BACKEND=wayland",
       {"wayland", "wayland-0", "wayland", true},
       DisplaySession::wayland,
       "",
       nullptr},
      {"the user's GDK_BACKEND=x11", {"x11", "wayland-0", "wayland", true}, DisplaySession::xwayland, "", nullptr},
      {"the user's GDK_BACKEND=* in Wayland",
       {"*", "wayland-0", "wayland", true},
       DisplaySession::wayland,
       "",
       nullptr},
      {"the user's GDK_BACKEND=x11 outside Wayland", {"x11", "", "x11", true}, DisplaySession::x11, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto choice = decide_display(c.environment);
    EXPECT_EQ(choice.session, c.session);
    EXPECT_EQ(choice.allowed_backends, c.allowed);
    // A null diagnostics skips this check, so those cases pin only the session and the backends.
    if (c.diagnostics) {
      EXPECT_EQ(choice.diagnostics, c.diagnostics);
    }
  }
}

}  // namespace
}  // namespace mirel::platform::linux_impl
