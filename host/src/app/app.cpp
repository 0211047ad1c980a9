/*
 * Constructs the shared App. The dispatcher is given an ACL built from the configured capability,
 * a poster that hands tasks to the shell's main thread, and both pools. The file also holds the
 * helper that sends events only to the "main" panel and the helper that brings that panel forward.
 */
#include "app/app.h"

namespace mirel::app {

App::App(AppConfig config_, platform::Shell& shell_, platform::CaptureProtection& capture_protection_,
         std::filesystem::path window_state_file)
    : config(std::move(config_)),
      shell(shell_),
      capture_protection(capture_protection_),
      window_state(std::move(window_state_file)),
      dispatcher(
          bridge::Acl(config.capability),
          [&shell_](std::function<void()> task) { shell_.post_to_main(std::move(task)); }, runtime, blocking) {}

// A sign-in listener waits up to five minutes; the pools' drain need not.
App::~App() { account::cancel_attempt(google_attempt); }

void App::emit_to_main(const std::string& event, const Json& payload) const {
  // When there is no "main" outlet, the event is silently dropped.
  if (auto outlet = shell.outlet("main")) outlet->deliver_event(event, payload);
}

void show_main_panel(App& app) {
  // Without a main window, this does nothing.
  if (!app.shell.has_window("main")) return;
  // Privacy is applied before the window is shown, so it is already protected when it appears.
  privacy::apply_window_privacy(app.privacy(), "main");
  (void)app.shell.show("main");
  (void)app.shell.unminimize("main");
  (void)app.shell.focus("main");
}

}  // namespace mirel::app
