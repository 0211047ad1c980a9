#pragma once

#include <memory>
#include <string>

#include "app/audio_catalog_commands.h"
#include "audio/capture_backend.h"
#include "platform/shell.h"
#include "screen/still_capture.h"

namespace mirel::app {

// The Linux backends of each feature, assembled here once for the app and mirel-doctor.

// Audio capture on PulseAudio (or PipeWire's PulseAudio server) and /proc: a server connection
// named `client_name` for device and session lookups, a connection per stream.
std::shared_ptr<audio::CaptureBackend> linux_capture_backend(const std::string& client_name);

// The audio catalog on its own server connection and /proc; icons in the desktop's theme (read
// here, on the main thread), looked up on the main thread too.
AudioCatalogBackend linux_audio_catalog(platform::Shell& shell);

// Still screenshots from the X server; X11 cannot exclude windows from capture, so Mirel's own
// leave the screen while their area is captured. In a Wayland session every capture says why
// it can't, and nothing can be scrolled.
screen::ScreenBackend linux_screen_backend();

}  // namespace mirel::app
