/*
 * Enumerates active audio endpoints and default endpoint ids for one direction. Each call joins
 * the multithreaded apartment for its own duration and creates a fresh enumerator. list reads the
 * console and communications defaults first, then walks the active collection. It skips any device
 * whose item or id cannot be read, and marks an endpoint as a default when its id equals the
 * default id. Errors come only from creating the enumerator or the collection.
 */
#include "platform/windows/audio/wasapi_endpoints.h"

#include "platform/windows/audio/mm_devices.h"
#include "platform/windows/base/com.h"

namespace mirel::platform::windows {

Result<std::vector<AudioEndpoint>> WasapiEndpoints::list(AudioDirection direction) {
  // The apartment object lasts until return, so every COM object below is released while COM is
  // still initialized.
  ComApartment apartment;
  auto enumerator = create_device_enumerator();
  if (!enumerator) return fail(enumerator.error());
  const EDataFlow flow = data_flow(direction);
  // An unreadable default just leaves the flags false.
  const auto console = default_endpoint_id(**enumerator, flow, eConsole);
  // A failure here leaves every is_communications flag false, as with the console default.
  const auto communications = default_endpoint_id(**enumerator, flow, eCommunications);

  auto collection = active_endpoints(**enumerator, flow);
  if (!collection) return fail(collection.error());
  UINT count = 0;
  // A failed count yields an empty list, not an error.
  if (FAILED((*collection)->GetCount(&count))) count = 0;

  std::vector<AudioEndpoint> endpoints;
  for (UINT index = 0; index < count; ++index) {
    ComPtr<IMMDevice> device;
    // An unreadable item is skipped, so the list can be shorter than count.
    if (FAILED((*collection)->Item(index, device.put())) || !device) continue;
    auto id = endpoint_id(*device.get());
    if (!id) continue;
    AudioEndpoint endpoint;
    endpoint.name = friendly_name(*device.get());
    // An exact string comparison; a failed default lookup is false and never matches.
    endpoint.is_default = console && *console == *id;
    endpoint.is_communications = communications && *communications == *id;
    // The id is moved only after both comparisons have used it.
    endpoint.id = std::move(*id);
    endpoints.push_back(std::move(endpoint));
  }
  return endpoints;
}

Result<std::string> WasapiEndpoints::default_id(AudioDirection direction, AudioRole role) {
  ComApartment apartment;
  auto enumerator = create_device_enumerator();
  if (!enumerator) return fail(enumerator.error());
  // Any role other than Communications asks for the console default.
  return default_endpoint_id(**enumerator, data_flow(direction),
                             role == AudioRole::Communications ? eCommunications : eConsole);
}

}  // namespace mirel::platform::windows
