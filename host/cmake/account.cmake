# Token store (Secret Service) and the proof-key hash of the browser sign-in.
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(mirel-linux PUBLIC PkgConfig::LIBSECRET PkgConfig::SODIUM)
# Updates: https downloads and the Linux package format.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
target_link_libraries(mirel-linux PUBLIC PkgConfig::CURL PkgConfig::LIBARCHIVE)
