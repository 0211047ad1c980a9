#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "platform/audio.h"
#include "platform/processes.h"

namespace mirel::audio {

struct AppLevel {
  std::uint32_t pid = 0;
  float peak = 0;
};

// The level snapshot the source picker polls; every peak clamped to 0.0-1.0.
struct AudioLevels {
  std::vector<AppLevel> apps;                 // largest session peak per root, by pid
  std::vector<platform::OutputPeak> outputs;  // per output, enumeration order
  float default_output = 0;
  float communications = 0;
};

float clamp_peak(float peak);

// Reads the meters and folds them per application root, leaving out this program's own audio.
Result<AudioLevels> read_audio_levels(platform::AudioEndpoints& endpoints, platform::AudioSessions& sessions,
                                      platform::Processes& processes);

// {apps: [{pid, peak}], outputs: [{id, peak}], default_output, communications}.
Json levels_json(const AudioLevels& levels);

}  // namespace mirel::audio
