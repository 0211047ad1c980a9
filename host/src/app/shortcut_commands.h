#pragma once

#include "app/app.h"
#include "platform/global_keys.h"

namespace mirel::app {

// The global-shortcut plugin's commands (`global_shortcut|register`, `unregister`,
// `unregister_all`, `is_registered`) over the platform's system-wide keys.
void register_shortcut_commands(App& app, platform::GlobalKeys& keys);

}  // namespace mirel::app
