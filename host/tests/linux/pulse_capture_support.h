#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/capture_session.h"
#include "capture_run.h"
#include "common/json.h"

namespace mirel::test {

// How many times slower than usual the host runs (MIREL_TEST_SLOWDOWN, set by the sanitizer run;
// 1 otherwise). Only bounds that depend on the scheduler keeping up widen by it.
unsigned test_slowdown();

// A sine of `amplitude` at `hertz`, 16 kHz mono s16le, played into `sink` until the player is
// dropped.
class Player {
 public:
  Player(const std::string& sink, double hertz, double amplitude, int seconds);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  pid_t pid() const { return pid_; }
  // Waits until the server lists the player's stream.
  bool wait_until_playing() const;

 private:
  pid_t pid_ = -1;
  std::string file_;
};

// pactl with fixed arguments; true on exit status 0.
bool pactl(const std::vector<std::string>& args);
// Makes `name` the default sink and waits until the server reports it: PipeWire's session
// manager applies a new default a moment after pactl returns.
bool set_default_sink(const std::string& name);
// Whether the desktop runs PipeWire's PulseAudio server (scripts/desktop-env MIREL_AUDIO_SERVER).
bool on_pipewire();
// Stops the desktop's PulseAudio server (PulseAudio or pipewire-pulse) with SIGSTOP, so that
// every stream on it stays ready and receives nothing, until resume() or the end of the scope.
class PausedServer {
 public:
  PausedServer();
  ~PausedServer() { resume(); }
  PausedServer(const PausedServer&) = delete;
  PausedServer& operator=(const PausedServer&) = delete;
  bool paused() const { return pid_ > 0; }
  void resume();

 private:
  pid_t pid_ = -1;
};

// A null sink of the test's own (the desktop's devices stay as they are, in their order). It
// can be unloaded and loaded again; it is removed and the default sink is put back at the end.
class SpareSink {
 public:
  static constexpr const char* kName = "mirel_spare";
  static constexpr const char* kDescription = "Spare";
  SpareSink();
  ~SpareSink();
  SpareSink(const SpareSink&) = delete;
  SpareSink& operator=(const SpareSink&) = delete;
  bool loaded() const { return module_ >= 0; }
  void unload();
  void load();

 private:
  int module_ = -1;
};

}  // namespace mirel::test
