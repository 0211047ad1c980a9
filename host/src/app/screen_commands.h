#pragma once

#include "app/app.h"
#include "screen/still_capture.h"

namespace mirel::app {

// The still captures and the area selector with its request handshake.
void register_screen_commands(App& app, screen::ScreenBackend backend);

}  // namespace mirel::app
