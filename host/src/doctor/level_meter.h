#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mirel::doctor {

// Peak and RMS of one stretch of samples, full scale = 1.0.
struct Level {
  float peak = 0;
  float rms = 0;
  std::uint64_t samples = 0;
};

// Cuts a channel's samples into whole seconds (16,000 samples) and measures each, and the whole.
class LevelMeter {
 public:
  static constexpr std::uint32_t kSecond = 16000;

  void add(std::span<const std::int16_t> samples);
  // Seconds completed since the last call, in order.
  std::vector<Level> take_seconds();
  // The unfinished last second, if it has samples.
  std::optional<Level> partial() const;
  Level total() const { return finish(total_); }
  // Whether every sample so far was exactly 0.
  bool digital_silence() const { return total_.samples > 0 && total_.peak == 0; }

 private:
  struct Sums {
    std::int32_t peak = 0;
    double squares = 0;
    std::uint64_t samples = 0;
  };
  static Level finish(const Sums& sums);
  static void add_sample(Sums& sums, std::int16_t sample);

  Sums second_;
  Sums total_;
  std::vector<Level> done_;
};

// A level as decibels relative to full scale, one decimal: "-6.0 dBFS"; "silent" for 0.
std::string dbfs(float level);

}  // namespace mirel::doctor
