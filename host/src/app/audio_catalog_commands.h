#pragma once

#include <memory>

#include "app/app.h"
#include "platform/app_icons.h"
#include "platform/audio.h"
#include "platform/processes.h"

namespace mirel::app {

// The platform pieces the device, app and level lists and the icons read from.
struct AudioCatalogBackend {
  std::shared_ptr<platform::AudioEndpoints> endpoints;
  std::shared_ptr<platform::AudioSessions> sessions;
  std::shared_ptr<platform::Processes> processes;
  std::shared_ptr<platform::AppIcons> icons;
};

// list_audio_devices, list_output_devices, list_audio_apps, audio_levels and app_icon: async for
// the page, run on the blocking pool (they wait on the audio server, /proc and icon files).
void register_audio_catalog_commands(App& app, AudioCatalogBackend backend);

}  // namespace mirel::app
