// mirel-doctor on Windows: the audio catalog and capture on the MMDevice API, WASAPI and the
// Toolhelp32 process table, as the app runs them.
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/windows/windows_backends.h"
#include "doctor/doctor.h"
#include "platform/windows/base/wide_text.h"

// The wide entry point: device ids and folder names may be any Unicode text.
int wmain(int argc, wchar_t** argv) {
  using namespace mirel;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(platform::windows::narrow(argv[i]));
  // Device names and paths are written as UTF-8; the console shows them as such.
  SetConsoleOutputCP(CP_UTF8);

  const auto backend = doctor::doctor_backend(app::windows_capture_backend());
  return doctor::run_doctor(backend, arguments, std::cout, std::cerr);
}
