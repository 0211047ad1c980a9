#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirel::platform::linux_impl {

// Before GTK starts: the program name that becomes the window's WM_CLASS instance and its
// Wayland application id, so that desktops match the window to its menu entry.
void set_program_name(const std::string& identifier);

// After GTK started, before the first window: the WM_CLASS class (the product's name) and the
// default icon of every window (panel, alt-tab switcher), from PNG files of several sizes.
void set_window_identity(const std::string& product_name, const std::vector<std::string_view>& icon_pngs);

}  // namespace mirel::platform::linux_impl
