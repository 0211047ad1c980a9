# PulseAudio client API: audio devices, sessions, meters and capture streams.
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
target_link_libraries(mirel-linux PUBLIC PkgConfig::PULSE)
