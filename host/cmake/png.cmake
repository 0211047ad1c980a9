# PNG encoding (application icons, screenshots): libspng in use, libpng kept for comparison.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
target_link_libraries(mirel-core PUBLIC PkgConfig::LIBPNG PkgConfig::SPNG)
