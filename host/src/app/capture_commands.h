#pragma once

#include <memory>

#include "app/app.h"
#include "audio/capture_backend.h"

namespace mirel::app {

// start_capture (async; the start work runs on the blocking pool) and stop_capture (loop).
void register_capture_commands(App& app, std::shared_ptr<const audio::CaptureBackend> backend);

}  // namespace mirel::app
