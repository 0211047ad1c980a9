#pragma once

#include <X11/Xlib.h>

#include <string>

namespace mirel::platform::linux_impl {

// X errors on Mirel's own display connections are noted for the thread that made the call
// instead of ending the process; errors on other connections (the toolkit's) go to the handler
// that was there before.
void install_x_error_handler();
void own_x_connection(Display* display);
void release_x_connection(Display* display);

// The first error noted on this thread since the last reset; 0 when none.
int x_error_code();
void reset_x_error();

// X error codes share the shape of the other platform texts, under their own range.
std::string x_error_text(Display* display, int code);

}  // namespace mirel::platform::linux_impl
