// mirel-doctor on Linux: the audio catalog and capture on PulseAudio (or PipeWire's PulseAudio
// server) and /proc, as the app runs them.
#include <iostream>
#include <string>
#include <vector>

#include "doctor/doctor.h"
#include "platform/clock.h"
#include "platform/linux/proc_processes.h"
#include "platform/linux/pulse_capture.h"
#include "platform/linux/pulse_connection.h"
#include "platform/linux/pulse_endpoints.h"
#include "platform/linux/pulse_sessions.h"

int main(int argc, char** argv) {
  using namespace mirel;
  namespace linux_impl = platform::linux_impl;
  const std::vector<std::string> arguments(argv + 1, argv + argc);

  // A single PulseAudio connection is shared by the endpoint catalog and the session catalog.
  auto pulse = std::make_shared<linux_impl::PulseConnection>("Mirel doctor");
  doctor::DoctorBackend backend;
  backend.endpoints = std::make_shared<linux_impl::PulseEndpoints>(pulse);
  backend.sessions = std::make_shared<linux_impl::PulseSessions>(pulse);
  backend.processes = std::make_shared<linux_impl::ProcProcesses>();
  // The capture backend reuses the same catalog objects the doctor lists from, so a recording
  // resolves devices and processes the way the listing commands do.
  auto capture = std::make_shared<audio::CaptureBackend>();
  capture->endpoints = backend.endpoints;
  capture->sessions = backend.sessions;
  capture->processes = backend.processes;
  capture->streams = std::make_shared<linux_impl::PulseCaptureStreams>();
  // The process-wide steady clock is wrapped in a shared_ptr with an empty deleter, so releasing
  // the pointer never deletes the clock.
  capture->clock = std::shared_ptr<platform::Clock>(&platform::steady_clock(), [](platform::Clock*) {});
  backend.capture = capture;

  // The doctor's result becomes the process exit status.
  return doctor::run_doctor(backend, arguments, std::cout, std::cerr);
}
