# Screen capture on X11: RandR monitors, MIT-SHM and core images of the root window.
pkg_check_modules(X11_CAPTURE REQUIRED IMPORTED_TARGET x11 xext xrandr)
target_link_libraries(mirel-linux PUBLIC PkgConfig::X11_CAPTURE)
# Scrolling capture on X11: synthetic wheel notches through XTest; the owner of a window that
# names none from the X-Resource extension.
pkg_check_modules(X11_INPUT REQUIRED IMPORTED_TARGET xtst xres)
target_link_libraries(mirel-linux PUBLIC PkgConfig::X11_INPUT)
