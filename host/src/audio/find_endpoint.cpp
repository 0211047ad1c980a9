/*
 * Resolves a DeviceSelector to an endpoint. Default and Communications selectors ask the platform
 * for the default id of the matching role and take the friendly name from the listing. A Device
 * selector is matched by id, then by exact friendly name, over the listed endpoints, and otherwise
 * falls back to the Console default marked as a substitute, reusing the listing already taken.
 */
#include "audio/find_endpoint.h"

namespace mirel::audio {
namespace {

constexpr const char* kUnknownDevice = "Unknown device";

platform::AudioRole role_of(const DeviceSelector& selector) {
  return selector.kind == DeviceSelector::Kind::Communications ? platform::AudioRole::Communications
                                                               : platform::AudioRole::Console;
}

// The default endpoint with its friendly name (read from the list; unknown if it is not there).
Result<FoundEndpoint> default_endpoint(platform::AudioEndpoints& endpoints, platform::AudioDirection direction,
                                       platform::AudioRole role, bool substitute,
                                       const Result<std::vector<platform::AudioEndpoint>>* listed) {
  auto id = endpoints.default_id(direction, role);
  if (!id) return fail(id.error());
  // The placeholder name and false flags stay when the id is absent from the listing or the
  // listing fails.
  FoundEndpoint found{{*id, kUnknownDevice, false, false}, substitute};
  // When a listing is passed in, `own` is never read; the failure only fills the variable without
  // a second list call.
  Result<std::vector<platform::AudioEndpoint>> own = listed ? fail("") : endpoints.list(direction);
  const auto& all = listed ? *listed : own;
  if (all)
    for (const auto& endpoint : *all)
      if (endpoint.id == *id) found.endpoint = endpoint;
  return found;
}

}  // namespace

Result<FoundEndpoint> find_endpoint(platform::AudioEndpoints& endpoints, platform::AudioDirection direction,
                                    const DeviceSelector& selector) {
  if (selector.kind != DeviceSelector::Kind::Device)
    return default_endpoint(endpoints, direction, role_of(selector), false, nullptr);
  auto listed = endpoints.list(direction);
  // A failed listing is not an error here; the lookup goes straight to the default.
  if (listed) {
    // Id matches win over name matches across the whole list: if endpoint A is named "X" and
    // endpoint B has id "X", B is chosen.
    for (const auto& endpoint : *listed)
      if (endpoint.id == selector.id) return FoundEndpoint{endpoint, false};
    for (const auto& endpoint : *listed)
      if (endpoint.name == selector.id) return FoundEndpoint{endpoint, false};
  }
  // The fallback always uses the Console role, even though the chosen device may be a
  // communications one.
  return default_endpoint(endpoints, direction, platform::AudioRole::Console, true, &listed);
}

Result<std::string> selector_default_id(platform::AudioEndpoints& endpoints, platform::AudioDirection direction,
                                        const DeviceSelector& selector) {
  return endpoints.default_id(direction, role_of(selector));
}

}  // namespace mirel::audio
