/*
 * Appends one averaged sample per frame, growing `out` by exactly `frames`, without touching what
 * it already holds.
 */
#include "common/downmix.h"

namespace mirel {

void append_mono_average(const std::int16_t* interleaved, std::size_t frames, unsigned channels,
                         std::vector<std::int16_t>& out) {
  // With zero channels nothing is appended.
  if (channels == 0) return;
  const auto start = out.size();
  out.resize(start + frames);
  std::int16_t* mono = out.data() + start;
  if (channels == 1) {
    for (std::size_t i = 0; i < frames; ++i) mono[i] = interleaved[i];
    return;
  }
  const auto count = static_cast<std::int32_t>(channels);
  for (std::size_t i = 0; i < frames; ++i) {
    const std::int16_t* frame = interleaved + i * channels;
    std::int32_t sum = 0;
    for (unsigned c = 0; c < channels; ++c) sum += frame[c];
    // The mean of values in range stays in range; division truncates toward zero.
    mono[i] = static_cast<std::int16_t>(sum / count);
  }
}

}  // namespace mirel
