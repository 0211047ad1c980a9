# PNG encoding (application icons, screenshots).
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(mirel-core PUBLIC PkgConfig::LIBPNG)
