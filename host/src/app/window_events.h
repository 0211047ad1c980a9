#pragma once

#include "app/app.h"
#include "platform/pages.h"

namespace mirel::app {

// Reacts to window events: privacy re-application, the selector's protection and its closing.
void handle_window_event(App& app, const std::string& label, platform::WindowEvent event);

}  // namespace mirel::app
