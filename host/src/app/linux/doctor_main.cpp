// mirel-doctor on Linux: the audio catalog and capture on PulseAudio (or PipeWire's PulseAudio
// server) and /proc, as the app runs them.
#include <iostream>
#include <string>
#include <vector>

#include "app/linux/linux_backends.h"
#include "doctor/doctor.h"

int main(int argc, char** argv) {
  using namespace mirel;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto backend = doctor::doctor_backend(app::linux_capture_backend("Mirel doctor"));
  return doctor::run_doctor(backend, arguments, std::cout, std::cerr);
}
