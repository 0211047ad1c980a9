/*
 * Turns the tray's quit choice into an exit or a confirmation. decide_quit stamps each request's
 * time under its mutex, then exits at once on a repeat within five whole seconds, or asks for
 * confirmation while capture is busy. The tray path and the quit_app command both end in exit_app,
 * which saves window state before quitting.
 */
#include "app/quit_flow.h"

#include <chrono>

#include "app/window_state.h"

namespace mirel::app {

QuitDecision decide_quit(QuitRequest& request, audio::CaptureState& capture, platform::Clock::TimePoint now) {
  bool insisted = false;
  {
    std::lock_guard lock(request.mutex);
    // Seconds are truncated, so 4.9 s apart counts as 4 and insists, while 5.2 s counts as 5 and
    // does not.
    if (request.last) insisted = std::chrono::duration_cast<std::chrono::seconds>(now - *request.last).count() < 5;
    request.last = now;
  }
  if (insisted) return QuitDecision::Exit;
  // Taken after the quit request's lock is released: never both at once.
  return capture.busy() ? QuitDecision::Confirm : QuitDecision::Exit;
}

void quit_from_tray(App& app, platform::Clock::TimePoint now) {
  if (decide_quit(app.quit_request, app.capture, now) == QuitDecision::Exit) {
    exit_app(app);
    return;
  }
  show_main_panel(app);
  app.emit_to_main("mirel:confirm-quit", Json(nullptr));
}

void exit_app(App& app) {
  (void)record_windows(app.shell, app.window_state);
  app.shell.quit(0);
}

void register_quit_command(App& app) {
  app.dispatcher.add("quit_app", bridge::RunOn::Loop, [&app](bridge::ArgReader&, const bridge::Invocation&) {
    exit_app(app);
    return Result<Json>(Json(nullptr));
  });
}

}  // namespace mirel::app
