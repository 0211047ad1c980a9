#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"

namespace mirel::platform::fake {

// Audio devices and capture streams in memory, driven by a clock (fake or real). Delivering
// devices (inputs, and outputs set playing) deliver a 10 ms packet of a constant sample value every 10 ms, so a test
// can tell from a frame's samples which device it came from. Devices vanish and come back, defaults change, opens fail
// or hang on demand; a stream on a device that vanished fails its next read.
class FakeCaptureDevices final : public AudioEndpoints, public AudioStreams {
 public:
  static constexpr const char* kRemovedText = "Device removed (0x88890004)";
  static constexpr const char* kNoDefaultText = "No such entity (0x80070490)";

  explicit FakeCaptureDevices(std::shared_ptr<Clock> clock);

  void add(AudioDirection direction, const std::string& id, const std::string& name, std::int16_t level);
  void remove(const std::string& id);
  void restore(const std::string& id);
  void set_default(AudioDirection direction, const std::string& id);  // "" = none
  void set_playing(const std::string& id, bool playing);              // inputs start delivering, outputs silent
  void fail_opens(const std::string& id, const std::string& error);   // "" = opens work again
  void hang_opens(bool hang);                                         // opens block until released
  void add_app(std::uint32_t pid, std::int16_t level);                // a process tree that plays
  void remove_app(std::uint32_t pid);

  int opens() const;
  int open_streams() const;

  Result<std::vector<AudioEndpoint>> list(AudioDirection direction) override;
  Result<std::string> default_id(AudioDirection direction, AudioRole role) override;
  Result<std::unique_ptr<AudioStream>> open_input(const std::string& input_id) override;
  Result<std::unique_ptr<AudioStream>> open_loopback(const std::string& output_id) override;
  Result<std::unique_ptr<AudioStream>> open_application(std::uint32_t pid) override;

  struct Device {
    AudioDirection direction = AudioDirection::Input;
    std::string id, name;
    std::int16_t level = 0;
    bool present = true;
    bool playing = false;
    int generation = 0;  // bumped on every removal: streams opened before it are dead
    std::string open_error;
  };
  struct State;

 private:
  Result<std::unique_ptr<AudioStream>> open(const std::string& key, AudioDirection direction);

  std::shared_ptr<State> state_;
};

}  // namespace mirel::platform::fake
