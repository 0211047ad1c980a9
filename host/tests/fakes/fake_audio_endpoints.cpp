/*
 * Keeps a device list per direction and a default per direction and role, in arrays selected by
 * index(). list and default_id read them under the mutex. A set failure text overrides both calls
 * until it is cleared.
 */
#include "fakes/fake_audio_endpoints.h"

#include <algorithm>

#include "common/os_error.h"

namespace mirel::platform::fake {

void FakeAudioEndpoints::set_devices(AudioDirection direction, std::vector<Device> devices) {
  std::lock_guard lock(mutex_);
  devices_[index(direction)] = std::move(devices);
}

void FakeAudioEndpoints::add_device(AudioDirection direction, Device device) {
  std::lock_guard lock(mutex_);
  devices_[index(direction)].push_back(std::move(device));
}

void FakeAudioEndpoints::remove_device(AudioDirection direction, const std::string& id) {
  std::lock_guard lock(mutex_);
  // A removed device's default is not cleared; default_id then fails because it checks that the
  // device is present.
  std::erase_if(devices_[index(direction)], [&](const Device& device) { return device.id == id; });
}

void FakeAudioEndpoints::set_default(AudioDirection direction, AudioRole role, std::optional<std::string> id) {
  std::lock_guard lock(mutex_);
  defaults_[index(direction)][index(role)] = std::move(id);
}

void FakeAudioEndpoints::set_failure(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(error);
}

Result<std::vector<AudioEndpoint>> FakeAudioEndpoints::list(AudioDirection direction) {
  std::lock_guard lock(mutex_);
  if (failure_) return fail(*failure_);
  const auto& defaults = defaults_[index(direction)];
  std::vector<AudioEndpoint> endpoints;
  for (const auto& device : devices_[index(direction)])
    endpoints.push_back({device.id, device.name, defaults[0] == device.id, defaults[1] == device.id});
  return endpoints;
}

Result<std::string> FakeAudioEndpoints::default_id(AudioDirection direction, AudioRole role) {
  std::lock_guard lock(mutex_);
  if (failure_) return fail(*failure_);
  const auto& id = defaults_[index(direction)][index(role)];
  const auto& devices = devices_[index(direction)];
  const bool present = id && std::any_of(devices.begin(), devices.end(), [&](const Device& d) { return d.id == *id; });
  // A nullopt default and a default id that is no longer listed both give the not-found error.
  if (!present) return fail(os_error_text("Element not found.", kCodeNotFound));
  return *id;
}

}  // namespace mirel::platform::fake
