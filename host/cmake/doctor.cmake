# mirel-doctor: what a user or support person runs when capture misbehaves. Its logic is part of
# the core (unit-tested with the rest, on both platforms); the program is the core plus this
# platform's audio, assembled as the app assembles it (src/app/linux, src/app/windows). The
# Windows build includes this file from cmake/windows/, after mirel-windows.
file(GLOB DOCTOR_SOURCES CONFIGURE_DEPENDS src/doctor/*.cpp)
target_sources(mirel-core PRIVATE ${DOCTOR_SOURCES})

if(WIN32)
  add_executable(mirel-doctor src/app/windows/doctor_main.cpp)
  target_link_options(mirel-doctor PRIVATE -municode)
  target_link_libraries(mirel-doctor PRIVATE mirel-windows-backends)
else()
  add_executable(mirel-doctor src/app/linux/doctor_main.cpp)
  target_link_libraries(mirel-doctor PRIVATE mirel-linux-backends)
endif()
set_target_properties(mirel-doctor PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
