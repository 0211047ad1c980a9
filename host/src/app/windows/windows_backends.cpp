/*
 * Builds the Windows capture backend by filling each platform slot of a fresh CaptureBackend with
 * its WASAPI or Toolhelp32 implementation and the steady clock.
 */
#include "app/windows/windows_backends.h"

#include "platform/clock.h"
#include "platform/windows/apps/toolhelp_processes.h"
#include "platform/windows/audio/wasapi_capture.h"
#include "platform/windows/audio/wasapi_endpoints.h"
#include "platform/windows/audio/wasapi_sessions.h"

namespace mirel::app {

std::shared_ptr<audio::CaptureBackend> windows_capture_backend() {
  namespace windows = platform::windows;
  // start_wait and diagnostics keep their struct defaults: 8000 ms, and standard error.
  auto backend = std::make_shared<audio::CaptureBackend>();
  backend->endpoints = std::make_shared<windows::WasapiEndpoints>();
  backend->streams = std::make_shared<windows::WasapiCaptureStreams>();
  backend->processes = std::make_shared<windows::ToolhelpProcesses>();
  backend->sessions = std::make_shared<windows::WasapiSessions>();
  backend->clock = platform::shared_steady_clock();
  return backend;
}

}  // namespace mirel::app
