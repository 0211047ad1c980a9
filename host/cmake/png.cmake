# PNG encoding (application icons, screenshots): libpng in use (faster here at the
# same size, see host/bench/screen_capture.cpp), libspng kept for that comparison and the tests.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
target_link_libraries(mirel-core PUBLIC PkgConfig::LIBPNG PkgConfig::SPNG)
