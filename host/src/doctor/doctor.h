#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "audio/capture_backend.h"
#include "platform/audio.h"
#include "platform/processes.h"

namespace mirel::doctor {

// The platform pieces the doctor reads from: the same catalog and capture code the app runs.
struct DoctorBackend {
  std::shared_ptr<platform::AudioEndpoints> endpoints;
  std::shared_ptr<platform::AudioSessions> sessions;
  std::shared_ptr<platform::Processes> processes;
  std::shared_ptr<const audio::CaptureBackend> capture;
};

// The doctor on a capture backend's own pieces: it lists what it records from.
DoctorBackend doctor_backend(std::shared_ptr<const audio::CaptureBackend> capture);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs one command line (the arguments after the program name); reports go to `out`, failures
// and warnings to `err`. Returns the exit status.
int run_doctor(const DoctorBackend& backend, const std::vector<std::string>& arguments, std::ostream& out,
               std::ostream& err);

}  // namespace mirel::doctor
