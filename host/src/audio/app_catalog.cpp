/*
 * Lists the applications holding audio sessions, one entry per root process, and turns the list
 * into JSON for the page. Sessions are folded by app root through an on-demand process table, and
 * this program's own tree is skipped.
 */
#include "audio/app_catalog.h"

#include <algorithm>

#include "audio/app_display_name.h"
#include "audio/process_table.h"

namespace mirel::audio {

Result<std::vector<AudioApp>> list_audio_apps(platform::AudioSessions& sessions, platform::Processes& processes) {
  const ProcessesOnDemand table(processes);
  const std::uint32_t own_root = app_root_pid(processes.own_pid(), table);
  auto listed = sessions.list();
  if (!listed) return fail(listed.error());

  std::vector<AudioApp> apps;
  for (const auto& session : *listed) {
    const std::uint32_t root = app_root_pid(session.pid, table);
    if (root == own_root) continue;
    // A linear search keeps the first-seen order before sorting; a later session of the same root
    // can only raise active.
    auto existing = std::find_if(apps.begin(), apps.end(), [root](const AudioApp& app) { return app.pid == root; });
    if (existing != apps.end()) {
      existing->active = existing->active || session.active;
      continue;
    }
    // The exe and the display name come from the root process, not from the session's own process.
    std::string exe = root_exe_name(root, table);
    std::string name = app_display_name(exe);
    apps.push_back(AudioApp{root, std::move(exe), std::move(name), session.active});
  }
  std::stable_sort(apps.begin(), apps.end(), [](const AudioApp& a, const AudioApp& b) {
    // Active entries sort first; equal activity falls back to byte order of names, so "Slack"
    // comes before "firefox" because uppercase bytes are lower.
    if (a.active != b.active) return a.active;
    return a.name < b.name;
  });
  return apps;
}

Json apps_json(const std::vector<AudioApp>& apps) {
  Json list = Json::array();
  for (const auto& app : apps) {
    Json entry;
    entry["pid"] = app.pid;
    entry["exe"] = app.exe;
    entry["name"] = app.name;
    entry["active"] = app.active;
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace mirel::audio
