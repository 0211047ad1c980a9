#pragma once

#include "app/app.h"

namespace mirel::app {

// set_window_privacy and window_privacy_status (both loop).
void register_privacy_commands(App& app);

}  // namespace mirel::app
