#pragma once

#include <memory>

#include "audio/capture_backend.h"

namespace mirel::app {

// The Windows backends of each feature, assembled here once for the app and mirel-doctor.

// Audio capture on WASAPI with the Toolhelp32 process table and the steady clock: what the
// capture commands and mirel-doctor (list endpoints, record frames) run on.
std::shared_ptr<audio::CaptureBackend> windows_capture_backend();

}  // namespace mirel::app
