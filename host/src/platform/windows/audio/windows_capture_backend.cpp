/*
 * Puts together the Windows capture backend: WASAPI endpoints, streams and sessions, the Toolhelp
 * process table and the steady clock.
 */
#include "platform/windows/audio/windows_capture_backend.h"

#include "platform/clock.h"
#include "platform/windows/apps/toolhelp_processes.h"
#include "platform/windows/audio/wasapi_capture.h"
#include "platform/windows/audio/wasapi_endpoints.h"
#include "platform/windows/audio/wasapi_sessions.h"

namespace mirel::platform::windows {

std::shared_ptr<audio::CaptureBackend> windows_capture_backend() {
  auto backend = std::make_shared<audio::CaptureBackend>();
  backend->endpoints = std::make_shared<WasapiEndpoints>();
  backend->streams = std::make_shared<WasapiCaptureStreams>();
  backend->processes = std::make_shared<ToolhelpProcesses>();
  backend->sessions = std::make_shared<WasapiSessions>();
  // The clock is not owned by the backend. The no-op deleter keeps the shared_ptr from deleting
  // the object that steady_clock() refers to.
  backend->clock = std::shared_ptr<Clock>(&steady_clock(), [](Clock*) {});
  return backend;
}

}  // namespace mirel::platform::windows
