#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "audio/audio_event.h"
#include "platform/linux/audio/pulse_capture.h"
#include "pulse_capture_support.h"

namespace mirel::test {
namespace {

using namespace std::chrono_literals;
using Streams = platform::linux_impl::PulseCaptureStreams;

struct Level {
  float rms = 0;
  float peak = 0;
};

// The median over 50 ms frames: a moment the server falls behind on a loaded machine leaves a
// gap, and the resampler rings on its edges, which says nothing about the level of the tone.
Level typical_level(std::span<const std::int16_t> steady) {
  constexpr std::size_t kFrame = 800;
  std::vector<float> levels, peaks;
  for (std::size_t at = 0; at + kFrame <= steady.size(); at += kFrame) {
    const auto frame = steady.subspan(at, kFrame);
    levels.push_back(audio::frame_rms(frame));
    float peak = 0;
    for (auto s : frame) peak = std::max(peak, std::abs(static_cast<float>(s)) / 32768.0f);
    peaks.push_back(peak);
  }
  const auto median = [](std::vector<float>& values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
  };
  return {median(levels), median(peaks)};
}

// Waits for the tone to arrive, lets half a second pass, then measures one second of it.
Level measure(platform::AudioStream& stream) {
  constexpr std::size_t kSettle = 8000, kLength = 16000;
  std::vector<std::int16_t> samples;
  std::size_t start = std::numeric_limits<std::size_t>::max();
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < give_up) {
    const auto before = samples.size();
    auto read = stream.read(100ms, samples);
    if (!read) {
      ADD_FAILURE() << read.error();
      return {};
    }
    if (start == std::numeric_limits<std::size_t>::max()) {
      auto heard = std::find_if(samples.begin() + static_cast<std::ptrdiff_t>(before), samples.end(),
                                [](std::int16_t s) { return std::abs(s) > 300; });
      if (heard != samples.end()) start = static_cast<std::size_t>(heard - samples.begin()) + kSettle;
    }
    if (start != std::numeric_limits<std::size_t>::max() && samples.size() >= start + kLength) {
      return typical_level(std::span<const std::int16_t>(samples.data() + start, kLength));
    }
  }
  ADD_FAILURE() << "the tone did not arrive";
  return {};
}

struct LevelCase {
  const char* path;
  const char* sink;  // where the tone plays
  double amplitude;  // of full scale
  std::function<Result<std::unique_ptr<platform::AudioStream>>(Streams&, const Player&)> open;
};

// Whatever the server does when it mixes channels down, a tone keeps its level on every capture
// path, and a loud one arrives unclipped.
TEST(PulseCaptureLevelTest, ToneArrivesAtTheAmplitudeItWasPlayedAt) {
  const auto microphone = [](Streams& s, const Player&) { return s.open_input("mic"); };
  const auto speakers = [](Streams& s, const Player&) { return s.open_loopback("speakers"); };
  const auto application = [](Streams& s, const Player& player) {
    return s.open_application(static_cast<std::uint32_t>(player.pid()));
  };
  const LevelCase cases[] = {
      {"microphone", "mic_feed", 0.25, microphone},     {"microphone", "mic_feed", 0.9, microphone},
      {"speakers loopback", "speakers", 0.5, speakers}, {"speakers loopback", "speakers", 0.9, speakers},
      {"application", "speakers", 0.5, application},    {"application", "headset", 0.9, application},
  };
  Streams streams;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.amplitude));
    Player tone(c.sink, 440, c.amplitude * 32767, 30);
    ASSERT_TRUE(tone.wait_until_playing());
    auto stream = c.open(streams, tone);
    ASSERT_TRUE(stream) << stream.error();
    const Level level = measure(**stream);
    const auto expected_rms = static_cast<float>(c.amplitude / std::sqrt(2.0));
    EXPECT_NEAR(level.rms, expected_rms, 0.02f * expected_rms);
    EXPECT_NEAR(level.peak, c.amplitude, 0.02 * c.amplitude);
  }
}

}  // namespace
}  // namespace mirel::test
