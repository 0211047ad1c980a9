#pragma once

#include <memory>

#include "audio/capture_backend.h"

namespace mirel::platform::windows {

// Audio capture on WASAPI with the Toolhelp32 process table and the steady clock: what the
// capture commands and a diagnostics tool (list endpoints, record frames) run on.
std::shared_ptr<audio::CaptureBackend> windows_capture_backend();

}  // namespace mirel::platform::windows
