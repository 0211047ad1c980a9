#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/clock.h"
#include "platform/tray.h"

namespace mirel::app {

// The tray menu, top to bottom; the version line is information only.
std::vector<platform::TrayMenuItem> tray_menu(const std::string& version);

// The tray icon: id, tooltip, menu, and its clicks wired to the panel and the quit flow.
platform::TraySpec tray_spec(App& app, std::vector<std::uint8_t> icon_png, platform::Clock& clock);

// A menu choice by id (on the main thread).
void handle_tray_choice(App& app, const std::string& id, platform::Clock& clock);

}  // namespace mirel::app
