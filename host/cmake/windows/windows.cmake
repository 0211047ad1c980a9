# The Windows build (cross-compiled with mingw-w64, see cmake/toolchains/): the core and the
# Windows implementations of the platform interfaces. The shell (WebView2) is not built here.
target_compile_definitions(mirel-core PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 UNICODE _UNICODE)
# The loopback sockets of the core's base, and the COM error descriptions of its error texts.
target_link_libraries(mirel-core PUBLIC ws2_32 oleaut32)

# nlohmann/json is header-only: its Debian headers serve the cross build too, without the rest
# of the build machine's include directory.
find_path(NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(MIREL_SYSTEM_HEADERS "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${MIREL_SYSTEM_HEADERS}")
file(CREATE_LINK "${NLOHMANN_JSON_DIR}/nlohmann" "${MIREL_SYSTEM_HEADERS}/nlohmann" SYMBOLIC)
target_include_directories(mirel-core SYSTEM PUBLIC "${MIREL_SYSTEM_HEADERS}")

# Windows implementations, one list per concern; a file dropped into the concern's folder joins it.
file(GLOB WINDOWS_ACCOUNT_SOURCES CONFIGURE_DEPENDS src/platform/windows/account/*.cpp)
file(GLOB WINDOWS_AUDIO_SOURCES CONFIGURE_DEPENDS src/platform/windows/audio/*.cpp)
file(GLOB WINDOWS_APPS_SOURCES CONFIGURE_DEPENDS src/platform/windows/apps/*.cpp)
file(GLOB WINDOWS_DISPLAY_SOURCES CONFIGURE_DEPENDS src/platform/windows/display/*.cpp)
add_library(mirel-windows STATIC
  ${WINDOWS_ACCOUNT_SOURCES} ${WINDOWS_AUDIO_SOURCES} ${WINDOWS_APPS_SOURCES} ${WINDOWS_DISPLAY_SOURCES})
target_link_libraries(mirel-windows PUBLIC mirel-core)
# System libraries, by concern.
target_link_libraries(mirel-windows PUBLIC advapi32 bcrypt)  # account: Credential Manager, BCrypt
target_link_libraries(mirel-windows PUBLIC ole32 oleaut32 propsys uuid mmdevapi)  # audio: COM, MMDevice, WASAPI
target_link_libraries(mirel-windows PUBLIC user32 gdi32)  # apps: icon extraction and DIB reading; display
target_link_libraries(mirel-windows PUBLIC dwmapi)  # display: DwmFlush; GDI capture and input use user32 and gdi32 above
# Each feature's Windows backends, assembled once for mirel-doctor and the tests.
add_library(mirel-windows-backends STATIC src/app/windows/windows_backends.cpp)
target_link_libraries(mirel-windows-backends PUBLIC mirel-windows)

# mirel-doctor: its logic joins the core (its unit tests run under Wine) and its program the
# Windows backends.
include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/doctor.cmake)

if(MIREL_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
