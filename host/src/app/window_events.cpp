/*
 * Dispatches shell window events by label. A closing selector hands any pending request back to
 * main, focus, scale and theme changes re-apply privacy, and a close request on the main window
 * saves window state.
 */
#include "app/window_events.h"
#include "common/window_labels.h"

namespace mirel::app {

void handle_window_event(App& app, const std::string& label, platform::WindowEvent event) {
  using platform::WindowEvent;
  switch (event) {
    case WindowEvent::Destroyed:
      if (label == kSelectorLabel) {
        // A closed selector is reported only when a request was still pending; with none, no event
        // is sent.
        if (auto request = screen::take_request_on_close(app.selector_requests))
          app.emit_to_main("region-selector-closed", screen::selector_request_json(*request));
      }
      break;
    case WindowEvent::FocusGained:
    case WindowEvent::FocusLost:
    case WindowEvent::ScaleChanged:
    case WindowEvent::ThemeChanged:
      if (label == kSelectorLabel)
        privacy::protect_selector(app.privacy());
      else
        privacy::apply_window_privacy(app.privacy(), label);
      break;
    case WindowEvent::CloseRequested:
      // The panel may be about to go away for good: keep where the user left it.
      if (label == "main") (void)record_windows(app.shell, app.window_state);
      break;
  }
}

}  // namespace mirel::app
