/*
 * Builds the tray icon's description and routes its menu choices. tray_spec fills the TraySpec
 * with the menu from tray_menu and two callbacks. handle_tray_choice maps each id to one of three
 * outcomes: showing the main panel, sending a `mirel:tray` event to the page, or running the quit
 * flow.
 */
#include "app/tray_menu.h"

#include "app/quit_flow.h"

namespace mirel::app {

std::vector<platform::TrayMenuItem> tray_menu(const std::string& version) {
  // One separator value is reused at all three dividing places in the list.
  const platform::TrayMenuItem separator{"", "", true, true};
  return {
      {"version", "Mirel " + version, false, false},
      separator,
      {"show", "Open Mirel", true, false},
      {"new-session", "New session\u2026", true, false},
      {"history", "Past sessions", true, false},
      separator,
      {"web", "Mirel on the web", true, false},
      {"settings", "Settings", true, false},
      separator,
      {"quit", "Quit Mirel", true, false},
  };
}

platform::TraySpec tray_spec(App& app, std::vector<std::uint8_t> icon_png, platform::Clock& clock) {
  platform::TraySpec spec;
  spec.id = "mirel-tray";
  spec.title = app.config.product_name;
  spec.tooltip = "Mirel: interview copilot";
  spec.icon_png = std::move(icon_png);
  spec.menu = tray_menu(app.config.version);
  spec.on_activate = [&app] { show_main_panel(app); };
  // The clock is captured by reference, so it must outlive the tray's callbacks.
  spec.on_menu = [&app, &clock](const std::string& id) { handle_tray_choice(app, id, clock); };
  return spec;
}

void handle_tray_choice(App& app, const std::string& id, platform::Clock& clock) {
  if (id == "show") {
    show_main_panel(app);
  } else if (id == "new-session" || id == "history" || id == "settings") {
    show_main_panel(app);
    app.emit_to_main("mirel:tray", Json(id));
  } else if (id == "web") {
    // The page opens the web site in the browser; a hidden panel stays hidden.
    app.emit_to_main("mirel:tray", Json(id));
  } else if (id == "quit") {
    // Any other id, such as `version`, does nothing.
    quit_from_tray(app, clock.now());
  }
}

}  // namespace mirel::app
