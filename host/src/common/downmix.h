#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirel {

// Appends the mono average of `frames` interleaved frames of `channels` s16 samples to `out`.
// Averaging keeps a tone's level whatever the channel count (a server's own downmix may sum
// the channels at -3 dB, which raises the level and clips loud input).
void append_mono_average(const std::int16_t* interleaved, std::size_t frames, unsigned channels,
                         std::vector<std::int16_t>& out);

}  // namespace mirel
