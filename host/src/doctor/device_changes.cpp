/*
 * Compares two device snapshots one direction at a time, microphones first, then outputs. compare
 * matches endpoints by id and reports those present on only one side. It then reports whether the
 * default or communications endpoint changed, judged by the id of the first endpoint carrying that
 * flag. Lines come in the order removed, added, default, communications.
 */
#include "doctor/device_changes.h"

#include <algorithm>

namespace mirel::doctor {

namespace {

const platform::AudioEndpoint* find(const std::vector<platform::AudioEndpoint>& list, const std::string& id) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.id == id; });
  return it == list.end() ? nullptr : &*it;
}

std::string describe(const platform::AudioEndpoint& endpoint) {
  return "\"" + endpoint.name + "\" (" + endpoint.id + ")";
}

template <class Flag>
const platform::AudioEndpoint* flagged(const std::vector<platform::AudioEndpoint>& list, Flag flag) {
  auto it = std::find_if(list.begin(), list.end(), flag);
  return it == list.end() ? nullptr : &*it;
}

void compare(const std::vector<platform::AudioEndpoint>& before, const std::vector<platform::AudioEndpoint>& after,
             const std::string& kind, std::vector<std::string>& lines) {
  // Matching is by id alone, so a device renamed under the same id produces no line.
  for (const auto& endpoint : before)
    if (!find(after, endpoint.id)) lines.push_back(kind + " removed: " + describe(endpoint));
  for (const auto& endpoint : after)
    if (!find(before, endpoint.id)) lines.push_back(kind + " added: " + describe(endpoint));

  auto moved = [&](auto flag, const std::string& role) {
    const auto* old_one = flagged(before, flag);
    const auto* new_one = flagged(after, flag);
    const std::string old_id = old_one ? old_one->id : "";
    const std::string new_id = new_one ? new_one->id : "";
    // Equal empty ids mean no endpoint had the flag either time; losing the flagged endpoint
    // prints "none".
    if (old_id == new_id) return;
    lines.push_back(role + " " + kind + " is now " + (new_one ? describe(*new_one) : std::string("none")));
  };
  moved([](const auto& e) { return e.is_default; }, "default");
  moved([](const auto& e) { return e.is_communications; }, "communications");
}

}  // namespace

std::vector<std::string> device_changes(const DeviceSnapshot& before, const DeviceSnapshot& after) {
  std::vector<std::string> lines;
  compare(before.inputs, after.inputs, "microphone", lines);
  compare(before.outputs, after.outputs, "output", lines);
  return lines;
}

}  // namespace mirel::doctor
