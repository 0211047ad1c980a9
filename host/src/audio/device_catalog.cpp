/*
 * Lists the active endpoints of one direction, orders them with defaults first and then by name,
 * and builds the JSON records the device pickers read. A listing error is returned as is,
 * unsorted.
 */
#include "audio/device_catalog.h"

#include <algorithm>

namespace mirel::audio {

void sort_devices(std::vector<platform::AudioEndpoint>& devices) {
  // std::string compares as unsigned bytes, which is UTF-8 code point order.
  std::stable_sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) {
    // When exactly one of the two is a default, it sorts first; otherwise names decide, and
    // stable_sort keeps the listing order for equal names.
    if (a.is_default != b.is_default) return a.is_default;
    return a.name < b.name;
  });
}

Result<std::vector<platform::AudioEndpoint>> list_devices(platform::AudioEndpoints& endpoints,
                                                          platform::AudioDirection direction) {
  auto listed = endpoints.list(direction);
  if (!listed) return listed;
  sort_devices(*listed);
  return listed;
}

Json devices_json(const std::vector<platform::AudioEndpoint>& devices) {
  // Starting from an explicit array means an empty device list serializes as [] rather than null.
  Json list = Json::array();
  for (const auto& device : devices) {
    Json entry;
    entry["id"] = device.id;
    entry["name"] = device.name;
    entry["isDefault"] = device.is_default;
    entry["isCommunications"] = device.is_communications;
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace mirel::audio
