#pragma once

#include <gtk/gtk.h>

#include "common/result.h"

namespace mirel::platform::linux_impl {

// Puts the window on or off the taskbar and pager (_NET_WM_STATE_SKIP_TASKBAR/_SKIP_PAGER) and,
// for a mapped window, reads the state back from the X server: a window manager that ignores the
// request is a failure. A hidden window takes the flags when it is next shown.
Result<void> set_window_skip_taskbar(GtkWindow* window, bool skip);

}  // namespace mirel::platform::linux_impl
