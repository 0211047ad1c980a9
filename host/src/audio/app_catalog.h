#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "platform/audio.h"
#include "platform/processes.h"

namespace mirel::audio {

// One application that holds audio on an active output, grouped by its root process.
struct AudioApp {
  std::uint32_t pid = 0;
  std::string exe;
  std::string name;
  bool active = false;
};

// Applications holding audio sessions, without this program's own (its web view included):
// active first, then by name in UTF-8 byte order, stable. The error is the platform's text.
Result<std::vector<AudioApp>> list_audio_apps(platform::AudioSessions& sessions, platform::Processes& processes);

// `AudioApp` records: {pid, exe, name, active}.
Json apps_json(const std::vector<AudioApp>& apps);

}  // namespace mirel::audio
