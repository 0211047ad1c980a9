#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "audio/capture_session.h"
#include "capture_run.h"
#include "platform/audio.h"

namespace mirel::test {

// The active endpoint of a direction with this friendly name.
std::optional<platform::AudioEndpoint> endpoint_named(platform::AudioDirection direction, const std::string& name);

// A sine of `amplitude` at `hertz` rendered through WASAPI into the output endpoint named
// `output` until the player is dropped. Under Wine the output is a PulseAudio sink, so a tone
// played into "Virtual Microphone Feed" comes out of the microphone.
class TonePlayer {
 public:
  TonePlayer(std::string output, double hertz, double amplitude);
  ~TonePlayer();
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;
  // Empty when the tone plays; otherwise why it could not start.
  const std::string& error() const { return error_; }

 private:
  void run(std::string output, double hertz, double amplitude, std::promise<std::string> started);
  std::atomic<bool> stop_{false};
  std::string error_;
  std::thread thread_;
};

// Runs a POSIX shell script on the machine Wine runs on (Wine starts Unix programs itself) and
// waits for it; its standard output, or nullopt when it failed or did not finish in time.
std::optional<std::string> unix_shell(const std::string& script);

// A null sink "mirel_spare" ("Spare") of the tests' own. Wine reads its device list once per
// process, so the sink is loaded before the first test and stays listed for the whole run.
class SpareSink {
 public:
  static constexpr const char* kName = "mirel_spare";
  static constexpr const char* kDescription = "Spare";
  static bool load();
  static bool unload();
};

}  // namespace mirel::test
