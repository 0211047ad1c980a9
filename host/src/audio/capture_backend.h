#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/processes.h"

namespace mirel::audio {

// The platform pieces a capture runs on. Shared by the supervisor and its channel threads, which
// may outlive the command that started them, hence the shared ownership.
struct CaptureBackend {
  std::shared_ptr<platform::AudioEndpoints> endpoints;
  std::shared_ptr<platform::AudioStreams> streams;
  std::shared_ptr<platform::Processes> processes;  // application capture only
  std::shared_ptr<platform::AudioSessions> sessions;
  std::shared_ptr<platform::Clock> clock;
  // How long the supervisor waits for each channel to report its start.
  std::chrono::milliseconds start_wait{8000};
  // Capture diagnostics; one line without its line break. Default: standard error.
  std::function<void(const std::string&)> diagnostics;
};

// Writes "mirel: <line>" to the backend's diagnostics.
void write_diagnostics(const CaptureBackend& backend, const std::string& line);

}  // namespace mirel::audio
