/*
 * Measures audio levels on 16-bit samples. `add` feeds each sample into two running sums: one for
 * the current second and one for the whole recording. Every time the second's sum reaches kSecond
 * (16000) samples, it is turned into a Level, queued for take_seconds and reset. `partial` and
 * `total` compute a Level without resetting anything, and `dbfs` formats a level for printing.
 */
#include "doctor/level_meter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace mirel::doctor {

void LevelMeter::add_sample(Sums& sums, std::int16_t sample) {
  // The magnitude is taken in 32 bits so that -32768 becomes 32768 instead of overflowing; a
  // full-scale negative sample therefore gives a peak of exactly 1.0.
  const std::int32_t magnitude = std::abs(static_cast<std::int32_t>(sample));
  if (magnitude > sums.peak) sums.peak = magnitude;
  const double value = sample / 32768.0;
  sums.squares += value * value;
  ++sums.samples;
}

void LevelMeter::add(std::span<const std::int16_t> samples) {
  for (std::int16_t sample : samples) {
    add_sample(second_, sample);
    add_sample(total_, sample);
    if (second_.samples == kSecond) {
      done_.push_back(finish(second_));
      second_ = {};
    }
  }
}

std::vector<Level> LevelMeter::take_seconds() { return std::exchange(done_, {}); }

std::optional<Level> LevelMeter::partial() const {
  if (!second_.samples) return std::nullopt;
  return finish(second_);
}

Level LevelMeter::finish(const Sums& sums) {
  Level level;
  level.samples = sums.samples;
  level.peak = static_cast<float>(sums.peak / 32768.0);
  // RMS is the square root of the mean of the squares. A constant 16384 gives 0.5. No samples
  // gives 0, which avoids dividing by zero.
  level.rms = sums.samples ? static_cast<float>(std::sqrt(sums.squares / static_cast<double>(sums.samples))) : 0.0f;
  return level;
}

std::string dbfs(float level) {
  // The check `!(level > 0)` also catches NaN and negative values. As an example, 0.5 gives 20 ×
  // log10(0.5) ≈ -6.02, printed as "-6.0 dBFS".
  if (!(level > 0)) return "silent";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(static_cast<double>(level)));
  return text;
}

}  // namespace mirel::doctor
