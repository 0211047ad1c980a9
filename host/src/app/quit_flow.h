#pragma once

#include "app/app.h"
#include "platform/clock.h"

namespace mirel::app {

enum class QuitDecision { Exit, Confirm };

// "Quit Mirel" from the tray: a second choice within 5 whole seconds always exits; otherwise a
// starting or running capture makes the page confirm first. Records the choice's time.
QuitDecision decide_quit(QuitRequest& request, audio::CaptureState& capture, platform::Clock::TimePoint now);

// Carries out the tray's "Quit Mirel": exits, or shows the panel and asks the page to confirm.
void quit_from_tray(App& app, platform::Clock::TimePoint now);

// The orderly exit: window state recorded, event loop ended, status 0.
void exit_app(App& app);

// quit_app (loop).
void register_quit_command(App& app);

}  // namespace mirel::app
