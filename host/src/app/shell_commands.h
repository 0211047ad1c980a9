#pragma once

#include "app/app.h"

namespace mirel::app {

// The shell's own commands (`window|…`, `event|…`, `opener|…`, …) that the permission table lets
// the pages call.
void register_shell_commands(App& app);

}  // namespace mirel::app
