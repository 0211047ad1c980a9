#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>

#include "spawn_quiet.h"

namespace mirel::bench {

// A sine of `amplitude` (s16 units) at `hertz`, 16 kHz mono, played into a PulseAudio sink by
// pacat for up to `seconds`, until the player is dropped.
class TonePlayer {
 public:
  TonePlayer(const std::string& sink, double hertz, double amplitude, int seconds = 60)
      : file_("/tmp/mirel-bench-tone-" + std::to_string(getpid()) + "-" + std::to_string(++count_)) {
    {
      std::ofstream out(file_, std::ios::binary);
      for (int i = 0; i < 16000 * seconds; ++i) {
        const auto s =
            static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hertz * i / 16000.0)));
        out.write(reinterpret_cast<const char*>(&s), sizeof s);
      }
    }
    pid_ = spawn_quiet({"pacat", "--device=" + sink, "--raw", "--format=s16le", "--rate=16000", "--channels=1", file_});
  }
  ~TonePlayer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::remove(file_.c_str());
  }
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

 private:
  static inline int count_ = 0;
  std::string file_;
  pid_t pid_ = -1;
};

}  // namespace mirel::bench
