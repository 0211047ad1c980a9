# mirel-doctor: what a user or support person runs when capture misbehaves. Its logic is part of
# the core (unit-tested with the rest); the program is the core plus this platform's audio.
file(GLOB DOCTOR_SOURCES CONFIGURE_DEPENDS src/doctor/*.cpp)
list(FILTER DOCTOR_SOURCES EXCLUDE REGEX "/main_[a-z]+\\.cpp$")
target_sources(mirel-core PRIVATE ${DOCTOR_SOURCES})

add_executable(mirel-doctor src/doctor/main_linux.cpp)
target_link_libraries(mirel-doctor PRIVATE mirel-linux)
set_target_properties(mirel-doctor PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
