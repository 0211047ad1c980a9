#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <thread>

#include "audio/audio_event.h"
#include "platform/linux/audio/pulse_capture.h"
#include "platform/linux/audio/pulse_capture_app.h"
#include "platform/linux/audio/pulse_introspect.h"
#include "pulse_capture_support.h"

namespace mirel::test {
namespace {

using namespace std::chrono_literals;

// Reads `seconds` of audio from a stream, skipping the first half second (devices warm up).
std::vector<std::int16_t> record(platform::AudioStream& stream, std::chrono::milliseconds length) {
  std::vector<std::int16_t> samples;
  const auto end = std::chrono::steady_clock::now() + length;
  while (std::chrono::steady_clock::now() < end) {
    auto read = stream.read(100ms, samples);
    EXPECT_TRUE(read) << (read ? "" : read.error());
    if (!read) break;
  }
  return samples;
}

// The median level of the 50 ms frames: a player starved for a moment on a loaded machine leaves
// a gap in what it plays, which a level over the whole recording would count against the capture.
float typical_level(std::span<const std::int16_t> samples) {
  constexpr std::size_t kFrame = 800;
  std::vector<float> levels;
  for (std::size_t at = 0; at + kFrame <= samples.size(); at += kFrame)
    levels.push_back(audio::frame_rms(samples.subspan(at, kFrame)));
  if (levels.empty()) return 0;
  std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
  return levels[levels.size() / 2];
}

TEST(PulseAppCaptureTest, HearsEverySinkInputOfTheTreeSummedAndNothingElse) {
  platform::linux_impl::PulseCaptureStreams streams;
  Player own_a("speakers", 440, 6000, 20);
  Player own_b("headset", 700, 8000, 20);
  ASSERT_TRUE(own_a.wait_until_playing());
  ASSERT_TRUE(own_b.wait_until_playing());

  auto tree = streams.open_application(static_cast<std::uint32_t>(getpid()));
  ASSERT_TRUE(tree) << tree.error();
  auto only_a = streams.open_application(static_cast<std::uint32_t>(own_a.pid()));
  ASSERT_TRUE(only_a) << only_a.error();
  record(**tree, 2s);  // null sinks take a moment to deliver
  const auto mixed = record(**tree, 2s);
  const auto single = record(**only_a, 2s);
  ASSERT_GT(mixed.size(), 16000u);
  ASSERT_GT(single.size(), 16000u);
  const float expected_mix = std::sqrt(6000.0f * 6000.0f / 2 + 8000.0f * 8000.0f / 2) / 32768.0f;
  const float expected_single = 6000.0f / std::sqrt(2.0f) / 32768.0f;
  EXPECT_NEAR(typical_level(mixed), expected_mix, 0.03f * expected_mix);
  EXPECT_NEAR(typical_level(single), expected_single, 0.03f * expected_single);
}

// A monitor stream that fails while the app plays on fails the read (the capture then reports the
// loss and reopens), instead of going silent.
TEST(PulseAppCaptureTest, AMonitorThatFailsWhileTheAppPlaysIsReported) {
  // PipeWire keeps a monitor running through a suspend request: there is no failure to report.
  if (on_pipewire()) GTEST_SKIP() << "PipeWire does not stop a monitor for suspend-sink";
  platform::linux_impl::PulseCaptureStreams streams;
  Player player("speakers", 440, 6000, 20);
  ASSERT_TRUE(player.wait_until_playing());
  auto app = streams.open_application(static_cast<std::uint32_t>(player.pid()));
  ASSERT_TRUE(app) << app.error();
  record(**app, 1s);

  // The sink is suspended under the app's feet: its monitor stops while the app plays on.
  ASSERT_TRUE(pactl({"suspend-sink", "speakers", "1"}));

  std::vector<std::int16_t> samples;
  bool failed = false;
  for (auto until = std::chrono::steady_clock::now() + kPatience; !failed && std::chrono::steady_clock::now() < until;)
    failed = !(*app)->read(100ms, samples);
  pactl({"suspend-sink", "speakers", "0"});
  EXPECT_TRUE(failed);
}

// The server's sink-input listing as a server that is slow to answer it: once closed, the next
// listing waits (with the context's lock released, as every wait on the server does) until the
// gate opens again or kPatience passes.
class StalledListing {
 public:
  Result<std::vector<platform::linux_impl::PulseSinkInput>> operator()(
      const platform::linux_impl::PulseContext& pulse) {
    if (closed_) {
      stalled_ = true;
      const auto give_up = std::chrono::steady_clock::now() + kPatience;
      while (closed_ && pulse.ready() && std::chrono::steady_clock::now() < give_up)
        (void)pulse.wait_until(std::chrono::steady_clock::now() + 20ms);
      if (!pulse.ready()) ended_by_disconnect_ = true;
      stalled_ = false;
    }
    return platform::linux_impl::pulse_sink_inputs(pulse);
  }
  void close() { closed_ = true; }
  void open() { closed_ = false; }
  bool stalled() const { return stalled_; }
  bool ended_by_disconnect() const { return ended_by_disconnect_; }
  bool wait_until_stalled() const {
    for (auto until = std::chrono::steady_clock::now() + kPatience; !stalled_;) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

 private:
  std::atomic<bool> closed_ = false;
  std::atomic<bool> stalled_ = false;
  std::atomic<bool> ended_by_disconnect_ = false;
};

// A rescan of the tree's sink inputs that waits on the server does not hold the reads: the
// inputs already captured keep delivering while it waits. Closing the capture ends such a wait.
TEST(PulseAppCaptureTest, ASlowRescanDoesNotHoldTheReads) {
  Player player("speakers", 440, 6000, 60);
  ASSERT_TRUE(player.wait_until_playing());
  auto listing = std::make_shared<StalledListing>();
  auto app = platform::linux_impl::open_pulse_app_stream(
      {}, static_cast<std::uint32_t>(player.pid()),
      [listing](const platform::linux_impl::PulseContext& pulse) { return (*listing)(pulse); });
  ASSERT_TRUE(app) << app.error();
  ASSERT_GT(record(**app, 2s).size(), 0u);

  // Another stream appears, so the capture looks at the sink inputs again, and the listing stalls.
  listing->close();
  Player other("headset", 700, 6000, 60);
  ASSERT_TRUE(other.wait_until_playing());

  std::vector<std::int16_t> during_stall, samples;
  for (auto until = std::chrono::steady_clock::now() + kPatience;
       during_stall.size() < 16000 && std::chrono::steady_clock::now() < until;) {
    samples.clear();
    const bool stalled_before = listing->stalled();
    auto read = (*app)->read(100ms, samples);
    ASSERT_TRUE(read) << read.error();
    if (stalled_before && listing->stalled()) during_stall.insert(during_stall.end(), samples.begin(), samples.end());
  }
  listing->open();
  ASSERT_GE(during_stall.size(), 16000u);
  const float expected = 6000.0f / std::sqrt(2.0f) / 32768.0f;
  EXPECT_NEAR(typical_level(during_stall), expected, 0.05f * expected);
  // The rescan finishes once the server answers, and the capture goes on.
  EXPECT_GT(record(**app, 1s).size(), 0u);

  listing->close();
  Player third("headset", 900, 6000, 60);
  ASSERT_TRUE(listing->wait_until_stalled());
  app->reset();
  EXPECT_TRUE(listing->ended_by_disconnect());
}

// A listing that fails reaches the reads as their failure, so the capture reports the loss and
// opens again instead of going on without the app's streams.
TEST(PulseAppCaptureTest, AFailedListingFailsTheRead) {
  const std::string refused = "Access denied (0x80070005)";
  auto app = platform::linux_impl::open_pulse_app_stream(
      {}, static_cast<std::uint32_t>(getpid()),
      [&](const platform::linux_impl::PulseContext&) -> Result<std::vector<platform::linux_impl::PulseSinkInput>> {
        return fail(refused);
      });
  ASSERT_TRUE(app) << app.error();
  std::vector<std::int16_t> samples;
  Result<platform::AudioRead> read = platform::AudioRead{};
  for (auto until = std::chrono::steady_clock::now() + kPatience; read && std::chrono::steady_clock::now() < until;)
    read = (*app)->read(100ms, samples);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), refused);
}

TEST(PulseAppCaptureTest, AnAppThatPlaysNothingOpensAndDeliversNoPackets) {
  platform::linux_impl::PulseCaptureStreams streams;
  auto silent = streams.open_application(1);  // init plays no audio
  ASSERT_TRUE(silent) << silent.error();
  std::vector<std::int16_t> samples;
  auto read = (*silent)->read(200ms, samples);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->packets, 0u);
  EXPECT_TRUE(samples.empty());
}

TEST(PulseAppCaptureTest, ProcessTreeFollowsParents) {
  EXPECT_TRUE(platform::linux_impl::in_process_tree(static_cast<std::uint32_t>(getpid()),
                                                    static_cast<std::uint32_t>(getppid())));
  EXPECT_FALSE(platform::linux_impl::in_process_tree(static_cast<std::uint32_t>(getppid()),
                                                     static_cast<std::uint32_t>(getpid())));
}

}  // namespace
}  // namespace mirel::test
