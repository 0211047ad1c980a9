/*
 * Carries out the doctor's commands. run_doctor parses the arguments and dispatches to help, the
 * device list, the app list or recording. Each handler writes its report to out and its failures
 * to err, then returns an exit status. The lists read through the DoctorBackend's endpoints,
 * sessions and processes, which are the capture backend's own pieces.
 */
#include "doctor/doctor.h"

#include <chrono>
#include <ostream>
#include <thread>
#include <variant>

#include "audio/app_catalog.h"
#include "audio/audio_levels.h"
#include "audio/device_catalog.h"
#include "doctor/doctor_options.h"
#include "doctor/level_meter.h"
#include "doctor/recording.h"

namespace mirel::doctor {

namespace {

// Both flags give "  (default, communications)"; neither gives an empty string.
std::string flags_of(const platform::AudioEndpoint& endpoint) {
  std::string flags;
  if (endpoint.is_default) flags = "default";
  if (endpoint.is_communications) flags += flags.empty() ? "communications" : ", communications";
  return flags.empty() ? "" : "  (" + flags + ")";
}

int list_devices(const DoctorBackend& backend, std::ostream& out, std::ostream& err) {
  struct Direction {
    platform::AudioDirection direction;
    const char* title;
  };
  for (const Direction& d : {Direction{platform::AudioDirection::Input, "Microphones"},
                             Direction{platform::AudioDirection::Output, "Outputs"}}) {
    auto devices = audio::list_devices(*backend.endpoints, d.direction);
    if (!devices) {
      err << "Couldn't list audio devices: " << devices.error() << '\n';
      // When the outputs fail, the microphone list has already been printed above the error.
      return kExitFailed;
    }
    out << d.title << ":\n";
    if (devices->empty()) out << "  none\n";
    for (const auto& device : *devices)
      out << "  " << device.name << flags_of(device) << "\n      id: " << device.id << '\n';
  }
  return kExitOk;
}

int list_apps(const DoctorBackend& backend, std::ostream& out, std::ostream& err) {
  auto apps = audio::list_audio_apps(*backend.sessions, *backend.processes);
  if (!apps) {
    err << "Couldn't list audio apps: " << apps.error() << '\n';
    return kExitFailed;
  }
  if (apps->empty()) {
    out << "No application holds audio now.\n";
    return kExitOk;
  }
  // Meters report the peak since their previous read: read once to start them, once a second later.
  (void)audio::read_audio_levels(*backend.endpoints, *backend.sessions, *backend.processes);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  auto levels = audio::read_audio_levels(*backend.endpoints, *backend.sessions, *backend.processes);
  out << "Applications holding audio (peak over one second):\n";
  for (const auto& app : *apps) {
    // An app without a matching level stays at 0; if several levels share its pid, the last one
    // wins.
    float peak = 0;
    if (levels)
      for (const auto& level : levels->apps)
        if (level.pid == app.pid) peak = level.peak;
    out << "  " << app.name << "  pid " << app.pid << ", " << app.exe << ", " << (app.active ? "playing" : "paused")
        << ", peak " << (levels ? dbfs(peak) : "unknown") << '\n';
  }
  // Failing levels do not fail the command: each peak reads "unknown" and the exit status stays 0.
  if (!levels) err << "Couldn't read audio levels: " << levels.error() << '\n';
  return kExitOk;
}

}  // namespace

// Copies the capture backend's pointers so the doctor shares its objects; capture is dereferenced
// and must not be null.
DoctorBackend doctor_backend(std::shared_ptr<const audio::CaptureBackend> capture) {
  DoctorBackend backend;
  backend.endpoints = capture->endpoints;
  backend.sessions = capture->sessions;
  backend.processes = capture->processes;
  backend.capture = std::move(capture);
  return backend;
}

int run_doctor(const DoctorBackend& backend, const std::vector<std::string>& arguments, std::ostream& out,
               std::ostream& err) {
  const auto parsed = parse_options(arguments);
  // A usage error returns 2 before any device or app is touched.
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    err << "mirel-doctor: " << usage->message << "\nRun \"mirel-doctor --help\" for the commands and options.\n";
    return kExitUsage;
  }
  const Options& options = std::get<Options>(parsed);
  switch (options.command) {
    case Command::Help:
      out << help_text();
      return kExitOk;
    case Command::Devices:
      return list_devices(backend, out, err);
    case Command::Apps:
      return list_apps(backend, out, err);
    case Command::Record:
      return record(backend, options, out, err);
  }
  // Reached only when command holds a value outside the enumerators the switch handles.
  return kExitUsage;
}

}  // namespace mirel::doctor
