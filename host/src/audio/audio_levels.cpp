/*
 * Builds the peak-meter snapshot from the platform's session and output peaks, each clamped, with
 * sessions folded to their application root and this program's own tree left out. Outputs are
 * matched against the console and communications default ids to fill the two headline levels.
 */
#include "audio/audio_levels.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "audio/process_table.h"

namespace mirel::audio {

float clamp_peak(float peak) {
  // NaN would pass through std::clamp unchanged, so it becomes 0 first; otherwise 1.7 becomes 1.0
  // and -0.2 becomes 0.
  if (std::isnan(peak)) return 0;
  return std::clamp(peak, 0.0f, 1.0f);
}

Result<AudioLevels> read_audio_levels(platform::AudioEndpoints& endpoints, platform::AudioSessions& sessions,
                                      platform::Processes& processes) {
  auto meters = sessions.peaks();
  if (!meters) return fail(meters.error());
  // A missing default id leaves its level at 0, since no output can match it.
  const auto console = endpoints.default_id(platform::AudioDirection::Output, platform::AudioRole::Console);
  const auto communications =
      endpoints.default_id(platform::AudioDirection::Output, platform::AudioRole::Communications);

  const ProcessesOnDemand table(processes);
  const std::uint32_t own_root = app_root_pid(processes.own_pid(), table);
  std::map<std::uint32_t, float> per_root;
  for (const auto& session : meters->sessions) {
    const std::uint32_t root = app_root_pid(session.pid, table);
    if (root == own_root) continue;
    // operator[] starts each root at 0, so sessions peaking at 0.3 and 0.8 under one root give
    // 0.8.
    float& peak = per_root[root];
    peak = std::max(peak, clamp_peak(session.peak));
  }

  AudioLevels levels;
  // Map iteration lists the apps in ascending pid order.
  for (const auto& [pid, peak] : per_root) levels.apps.push_back({pid, peak});
  for (auto& output : meters->outputs) {
    output.peak = clamp_peak(output.peak);
    if (console && output.id == *console) levels.default_output = output.peak;
    // One output may be both defaults and then sets both levels.
    if (communications && output.id == *communications) levels.communications = output.peak;
    levels.outputs.push_back(std::move(output));
  }
  return levels;
}

Json levels_json(const AudioLevels& levels) {
  Json apps = Json::array();
  for (const auto& app : levels.apps) {
    Json entry;
    entry["pid"] = app.pid;
    entry["peak"] = float_json(app.peak);
    apps.push_back(std::move(entry));
  }
  Json outputs = Json::array();
  for (const auto& output : levels.outputs) {
    Json entry;
    entry["id"] = output.id;
    entry["peak"] = float_json(output.peak);
    outputs.push_back(std::move(entry));
  }
  Json json;
  json["apps"] = std::move(apps);
  json["outputs"] = std::move(outputs);
  json["default_output"] = float_json(levels.default_output);
  json["communications"] = float_json(levels.communications);
  return json;
}

}  // namespace mirel::audio
