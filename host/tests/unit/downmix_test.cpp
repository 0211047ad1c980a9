/*
 * Checks append_mono_average, which appends one sample per frame, the average of that frame's
 * interleaved channels, to an existing vector. The table covers pass-through, level keeping, full
 * scale without clipping, truncation toward zero and zero channels. The tone test confirms a
 * stereo sine keeps its RMS after downmixing.
 */
#include "common/downmix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "audio/audio_event.h"

namespace mirel {
namespace {

struct DownmixCase {
  const char* name;
  unsigned channels;
  std::vector<std::int16_t> interleaved;
  std::vector<std::int16_t> mono;
};

TEST(DownmixTest, AveragesEachFrameOfInterleavedChannels) {
  // For example, the six-channel case averages 3600 / 6 = 600 and then 6 / 6 = 1. The odd-sum case
  // turns 3 / 2 into 1 and -3 / 2 into -1.
  const DownmixCase cases[] = {
      {"mono passes through", 1, {1, -2, 32767, -32768}, {1, -2, 32767, -32768}},
      {"equal stereo keeps its level", 2, {8000, 8000, -8000, -8000}, {8000, -8000}},
      {"full scale on both channels does not clip", 2, {32767, 32767, -32768, -32768}, {32767, -32768}},
      {"one silent channel halves", 2, {16000, 0, 0, -16000}, {8000, -8000}},
      {"opposite channels cancel", 2, {12000, -12000}, {0}},
      {"odd sums truncate toward zero", 2, {3, 0, -3, 0}, {1, -1}},
      {"six channels", 6, {600, 600, 600, 600, 600, 600, 6, 0, 0, 0, 0, 0}, {600, 1}},
      {"no channels deliver nothing", 0, {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::int16_t> out{7};  // what was there before stays
    // With zero channels the frame count is set to zero instead of dividing by zero.
    const std::size_t frames = c.channels ? c.interleaved.size() / c.channels : 0;
    append_mono_average(c.interleaved.data(), frames, c.channels, out);
    std::vector<std::int16_t> expected{7};
    expected.insert(expected.end(), c.mono.begin(), c.mono.end());
    EXPECT_EQ(out, expected) << c.name;
  }
}

TEST(DownmixTest, StereoToneAtNinetyPercentKeepsItsRms) {
  constexpr double kAmplitude = 0.9 * 32767;
  std::vector<std::int16_t> stereo;
  // 800 samples of 440 Hz at 16000 per second make exactly 22 cycles, so the RMS of the sine is
  // not skewed by a partial cycle.
  for (int i = 0; i < 800; ++i) {
    const auto s =
        static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(2 * std::numbers::pi * 440 * i / 16000.0)));
    stereo.insert(stereo.end(), {s, s});
  }
  std::vector<std::int16_t> mono;
  append_mono_average(stereo.data(), 800, 2, mono);
  // A sine of amplitude A has RMS A/√2. Scaled by 32768, 0.9 of full scale expects about 0.636.
  const float expected = static_cast<float>(kAmplitude / std::sqrt(2.0) / 32768.0);
  EXPECT_NEAR(audio::frame_rms(mono), expected, 0.001f);
}

}  // namespace
}  // namespace mirel
