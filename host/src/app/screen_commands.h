#pragma once

#include "app/app.h"
#include "screen/still_capture.h"

namespace mirel::app {

// The still and scrolling captures, the area selector with its request handshake, and
// `capabilities`: what this host can capture in this session ({"scrollingCapture": bool}).
void register_screen_commands(App& app, screen::ScreenBackend backend);

}  // namespace mirel::app
