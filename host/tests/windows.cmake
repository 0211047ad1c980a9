# The tests of the Windows build, run under Wine (scripts/windows-tests).
# GoogleTest from Debian's source package, built with the cross compiler and without our warnings.
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

# The core's unit tests: the same as on Linux, less those about Linux-only libraries.
file(GLOB_RECURSE UNIT_TESTS CONFIGURE_DEPENDS unit/*.cpp)
list(REMOVE_ITEM UNIT_TESTS
  # Compares the libpng and libspng encoders and decodes with both; neither is built for Windows.
  "${CMAKE_CURRENT_SOURCE_DIR}/unit/png_round_trip_test.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/unit/png_decoders.cpp"
  # glibc's errno numbers and texts; the Windows backends report Win32 codes instead.
  "${CMAKE_CURRENT_SOURCE_DIR}/unit/errno_error_text_test.cpp")
add_executable(mirel-tests ${UNIT_TESTS} windows/support/png_decoder.cpp)
target_include_directories(mirel-tests PRIVATE unit)
target_link_libraries(mirel-tests PRIVATE mirel-fakes gtest_main gmock)
set_target_properties(mirel-tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
add_test(NAME mirel-tests COMMAND mirel-tests)
set_tests_properties(mirel-tests PROPERTIES LABELS windows)

# The Windows backends on the real (Wine's) facilities.
file(GLOB WINDOWS_TESTS CONFIGURE_DEPENDS windows/*.cpp)
if(WINDOWS_TESTS)
  add_executable(mirel-windows-tests ${WINDOWS_TESTS} helpers/capture_event_log.cpp helpers/capture_run.cpp
    windows/support/pattern_window.cpp)
  target_include_directories(mirel-windows-tests PRIVATE unit helpers windows)
  target_link_libraries(mirel-windows-tests PRIVATE mirel-windows-backends mirel-fakes gtest_main gmock)
  set_target_properties(mirel-windows-tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
  add_test(NAME mirel-windows-tests COMMAND mirel-windows-tests)
  set_tests_properties(mirel-windows-tests PROPERTIES LABELS windows)
endif()

# The pattern window the screen and input tests put on the desktop, beside the test program.
add_executable(mirel-test-pattern-window WIN32 windows/helpers/pattern_window.cpp)
target_include_directories(mirel-test-pattern-window PRIVATE windows)
target_compile_definitions(mirel-test-pattern-window PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 UNICODE
                                                             _UNICODE)
target_link_options(mirel-test-pattern-window PRIVATE -municode)
target_link_libraries(mirel-test-pattern-window PRIVATE user32 gdi32 shell32)
set_target_properties(mirel-test-pattern-window PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
if(TARGET mirel-windows-tests)
  add_dependencies(mirel-windows-tests mirel-test-pattern-window)
endif()

