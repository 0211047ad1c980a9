#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/capture_session.h"
#include "common/json.h"

namespace mirel::test {

// The capture's event channel as a list the test can inspect while the capture runs.
class EventLog {
 public:
  audio::EventSink sink();
  std::vector<Json> events() const;
  std::vector<Json> statuses(int channel) const;
  std::vector<Json> frames(int channel) const;
  // Polls (real time) until `ready` holds for the events or `limit` passes.
  bool wait_until(const std::function<bool(const EventLog&)>& ready, std::chrono::milliseconds limit) const;

 private:
  struct Shared {
    std::mutex mutex;
    std::vector<Json> events;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// A capture backend on the real server: the catalog's endpoints and PulseCaptureStreams.
std::shared_ptr<audio::CaptureBackend> pulse_backend();

// A sine of `amplitude` at `hertz`, 16 kHz mono s16le, played into `sink` until the player is
// dropped.
class Player {
 public:
  Player(const std::string& sink, double hertz, double amplitude, int seconds);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string file_;
};

// pactl with fixed arguments; true on exit status 0.
bool pactl(const std::vector<std::string>& args);
// The module index of the null sink `sink`, -1 if it is not loaded.
int sink_module(const std::string& sink);
// Unloads a desktop-env sink and, on destruction, loads it again as it was and restores the
// default sink, so later tests see the usual devices.
class SinkUnloader {
 public:
  explicit SinkUnloader(std::string sink, std::string description);
  ~SinkUnloader();
  void reload();

 private:
  std::string sink_, description_;
  bool unloaded_ = false;
};

float median_rms(const std::vector<Json>& frames);

}  // namespace mirel::test
