# Desktop shell: Xlib reads a window's _NET_WM_STATE back and finds the XEmbed tray; the tray's
# StatusNotifierItem and menu go over GDBus (part of GIO, already in GTK's dependencies).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(mirel-linux PUBLIC PkgConfig::X11)

