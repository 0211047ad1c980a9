#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace mirel::platform::fake {

// Devices that tests add, remove and make default at will. Thread-safe.
class FakeAudioEndpoints final : public AudioEndpoints {
 public:
  struct Device {
    std::string id;
    std::string name;
  };

  void set_devices(AudioDirection direction, std::vector<Device> devices);
  void add_device(AudioDirection direction, Device device);
  void remove_device(AudioDirection direction, const std::string& id);
  // nullopt: no default for that direction and role.
  void set_default(AudioDirection direction, AudioRole role, std::optional<std::string> id);
  // Makes every call fail with this os_error_text (nullopt: calls work again).
  void set_failure(std::optional<std::string> error);

  Result<std::vector<AudioEndpoint>> list(AudioDirection direction) override;
  Result<std::string> default_id(AudioDirection direction, AudioRole role) override;

 private:
  static std::size_t index(AudioDirection direction) { return direction == AudioDirection::Input ? 0 : 1; }
  static std::size_t index(AudioRole role) { return role == AudioRole::Console ? 0 : 1; }

  std::mutex mutex_;
  std::vector<Device> devices_[2];
  std::optional<std::string> defaults_[2][2];
  std::optional<std::string> failure_;
};

}  // namespace mirel::platform::fake
