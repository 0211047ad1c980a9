/*
 * Integration tests of the capture backend against the desktop's virtual devices: a microphone
 * "mic" fed through the sink "mic_feed", and sinks captured by loopback. Each test starts a
 * Capture, changes the server (tones, default sink, loading or unloading a spare sink, suspending
 * the source, stopping the server) and waits on the capture's EventLog. Channel 0 is the
 * microphone and channel 1 is system audio. status_text(channel, n) is checked against the n-th
 * status that channel reported.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "audio/capture_session.h"
#include "capture_run.h"
#include "pulse_capture_support.h"

namespace mirel::test {
namespace {

using namespace std::chrono_literals;

// The amplitudes are raw 16-bit sample units. The two levels differ, so each channel's RMS shows
// which tone it carries.
constexpr float kMicAmplitude = 8000, kSpeakerAmplitude = 16000;

// A 440 Hz tone goes into mic_feed, which the microphone hears, and a 1000 Hz tone goes into
// speakers, which the loopback hears.
TEST(PulseCaptureTest, MicrophoneAndSpeakerLoopbackDeliverTheirOwnSignalsAsFiftyMillisecondFrames) {
  Player mic_tone("mic_feed", 440, kMicAmplitude, 30);
  Player speaker_tone("speakers", 1000, kSpeakerAmplitude, 30);
  Capture capture;
  audio::CaptureRequest request;
  request.system_audio = true;
  ASSERT_TRUE(capture.start(request));
  EXPECT_TRUE(capture.result.mic) << capture.result.mic_error.value_or("");
  EXPECT_TRUE(capture.result.system) << capture.result.system_error.value_or("");
  EXPECT_EQ(capture.status_text(0, 0), "active Virtual Microphone");
  EXPECT_EQ(capture.status_text(1, 0), "active Speakers");

  // Null devices take a moment to deliver; then count over ten seconds.
  ASSERT_TRUE(capture.log.wait_until([](const EventLog& l) { return l.frames(0).size() > 10; }, kPatience));
  // Counts taken after start-up, so the ten-second window leaves out the initial burst.
  const auto mic_before = capture.log.frames(0).size(), system_before = capture.log.frames(1).size();
  std::this_thread::sleep_for(10s);
  const auto mic_frames = capture.log.frames(0), system_frames = capture.log.frames(1);
  capture.end();

  // Ten seconds of 50 ms frames is 200 frames; the tolerance of 2 allows for the edges of the
  // window.
  EXPECT_NEAR(static_cast<double>(mic_frames.size() - mic_before), 200, 2);
  // A loopback fills gaps of over 100 ms with silence at once; on a loaded machine a late burst
  // of real data after such a gap adds a few frames, more when the host runs slower.
  EXPECT_GE(system_frames.size() - system_before, 198u);
  EXPECT_LE(system_frames.size() - system_before, 200u + 8u * test_slowdown());
  for (const auto& frame : mic_frames) ASSERT_EQ(frame["pcm"].get<std::string>().size(), 2136u);
  for (const auto& frame : system_frames) ASSERT_EQ(frame["pcm"].get<std::string>().size(), 2136u);
  // Only frames after the baselines, so start-up silence doesn't lower the RMS.
  const std::vector<Json> mic_steady(mic_frames.begin() + static_cast<long>(mic_before), mic_frames.end());
  const std::vector<Json> system_steady(system_frames.begin() + static_cast<long>(system_before), system_frames.end());
  // The median over frames ignores a few silent or partial frames; the level must be within 2% of
  // the sine's RMS.
  EXPECT_NEAR(median_rms(mic_steady), sine_rms(kMicAmplitude), 0.02 * sine_rms(kMicAmplitude));
  EXPECT_NEAR(median_rms(system_steady), sine_rms(kSpeakerAmplitude), 0.02 * sine_rms(kSpeakerAmplitude));
}

TEST(PulseCaptureTest, DefaultLoopbackSwitchesToTheNewDefaultWhenItsSinkIsUnloaded) {
  SpareSink spare;
  ASSERT_TRUE(spare.loaded());
  // The loopback follows the default sink, so it starts on Spare, whose description is
  // kDescription.
  ASSERT_TRUE(set_default_sink(SpareSink::kName));
  Capture capture;
  audio::CaptureRequest request;
  request.mic_device_id = "nosuch-mic";  // falls back to the default microphone
  request.system_audio = true;
  ASSERT_TRUE(capture.start(request));
  EXPECT_EQ(capture.status_text(0, 0), "fallback Virtual Microphone");
  EXPECT_EQ(capture.status_text(1, 0), "active Spare");
  ASSERT_TRUE(capture.log.wait_until([](const EventLog& l) { return l.frames(1).size() > 5; }, kPatience));

  spare.unload();  // the server picks another default
  // The statuses are active, lost and switched, so at least three are needed.
  ASSERT_TRUE(capture.log.wait_until([](const EventLog& l) { return l.statuses(1).size() >= 3; }, kPatience));
  EXPECT_EQ(capture.status_text(1, 1), "lost Spare");
  const std::string next = capture.status_text(1, 2);
  // Which sink becomes default after the unload is up to the server, so any of the desktop's sinks
  // is accepted.
  EXPECT_TRUE(next == "switched Speakers" || next == "switched Headset" || next == "switched Virtual Microphone Feed")
      << next;
  const auto before = capture.log.frames(1).size();
  // Frames must grow by more than five past the count taken after the switch.
  EXPECT_TRUE(capture.log.wait_until([&](const EventLog& l) { return l.frames(1).size() > before + 5; }, kPatience))
      << "frames resume on the new device";
}

// Here the sink is chosen by name rather than taken as the default, and headset is made default
// first, so the fallback target is known.
TEST(PulseCaptureTest, ChosenSinkFallsBackWhileUnloadedAndSwitchesBackWhenLoadedAgain) {
  SpareSink spare;
  ASSERT_TRUE(spare.loaded());
  Capture capture;
  audio::CaptureRequest request;
  request.system_audio = true;
  request.system_device = SpareSink::kName;
  ASSERT_TRUE(set_default_sink("headset"));
  ASSERT_TRUE(capture.start(request));
  EXPECT_EQ(capture.status_text(1, 0), "active Spare");

  spare.unload();
  ASSERT_TRUE(capture.log.wait_until([](const EventLog& l) { return l.statuses(1).size() >= 3; }, kPatience));
  EXPECT_EQ(capture.status_text(1, 1), "lost Spare");
  // While the chosen sink is gone, the channel uses the current default.
  EXPECT_EQ(capture.status_text(1, 2), "fallback Headset");

  // Loading a sink with the same name again brings the channel back to it.
  spare.load();
  ASSERT_TRUE(capture.log.wait_until([](const EventLog& l) { return l.statuses(1).size() >= 4; }, kPatience));
  EXPECT_EQ(capture.status_text(1, 3), "switched Spare");
}

TEST(PulseCaptureTest, DefaultSinkChangeSwitchesAndAMissingChosenSinkStartsAsFallback) {
  Capture by_default;
  audio::CaptureRequest request;
  request.system_audio = true;
  ASSERT_TRUE(by_default.start(request));
  EXPECT_EQ(by_default.status_text(1, 0), "active Speakers");
  // Made only for its destructor, which sets "speakers" back as the default; loading its spare
  // sink is a side effect.
  SpareSink restore_default;  // puts the default sink back afterwards
  ASSERT_TRUE(set_default_sink("headset"));
  ASSERT_TRUE(by_default.log.wait_until([](const EventLog& l) { return l.statuses(1).size() >= 2; }, kPatience));
  EXPECT_EQ(by_default.status_text(1, 1), "switched Headset");
  by_default.end();

  // The same request now names a sink that doesn't exist; headset is still the default, so the
  // channel starts on it as a fallback.
  Capture missing;
  request.system_device = "no_such_sink";
  ASSERT_TRUE(missing.start(request));
  EXPECT_EQ(missing.status_text(1, 0), "fallback Headset");
}

TEST(PulseCaptureTest, SuspendedMicrophoneIsReportedLostAndRestoredOnResume) {
  Player mic_tone("mic_feed", 440, kMicAmplitude, 30);
  Capture capture;
  ASSERT_TRUE(capture.start({}));
  ASSERT_TRUE(capture.log.wait_until([](const EventLog& l) { return l.frames(0).size() > 5; }, kPatience));
  ASSERT_TRUE(pactl({"suspend-source", "mic", "1"}));
  const auto before = capture.log.frames(0).size();
  // A second status counts as a change. On PipeWire, twenty more frames (about a second) also
  // count, because the source keeps running there.
  const bool changed = capture.log.wait_until(
      [&](const EventLog& l) {
        return l.statuses(0).size() >= 2 || (on_pipewire() && l.frames(0).size() > before + 20);
      },
      kPatience);
  // The source is resumed before any assertion can fail, so later tests don't find the microphone
  // suspended.
  ASSERT_TRUE(pactl({"suspend-source", "mic", "0"}));
  ASSERT_TRUE(changed) << "a suspended source must not leave the channel silent without a status";
  // PipeWire keeps a device with streams running: the channel normally goes on delivering,
  // unchanged. At times the server leaves the stream cut off; then it is lost as on PulseAudio.
  if (on_pipewire() && capture.log.statuses(0).size() == 1) return;
  EXPECT_EQ(capture.status_text(0, 1), "lost Virtual Microphone");
  ASSERT_TRUE(capture.log.wait_until(
      [&](const EventLog&) { return capture.has_status(0, "restored Virtual Microphone"); }, kPatience));
  const auto restored = capture.log.frames(0).size();
  EXPECT_TRUE(capture.log.wait_until([&](const EventLog& l) { return l.frames(0).size() > restored + 5; }, kPatience));
}

// A server that stops sending leaves the stream ready and empty; the channel says so and reopens.
TEST(PulseCaptureTest, AMicrophoneThatStopsDeliveringIsReportedLostAndReopened) {
  // A 60-second tone, so it is still playing after the lost-and-reopened cycle.
  Player mic_tone("mic_feed", 440, kMicAmplitude, 60);
  Capture capture;
  ASSERT_TRUE(capture.start({}));
  ASSERT_TRUE(capture.log.wait_until([](const EventLog& l) { return l.frames(0).size() > 5; }, kPatience));
  // The server is frozen, so the stream stays connected but gets no data.
  PausedServer paused;
  ASSERT_TRUE(paused.paused()) << "the desktop's audio server was not found in MIREL_DESKTOP_TMP/pids";
  const bool lost = capture.log.wait_until(
      [&](const EventLog&) { return capture.has_status(0, "lost Virtual Microphone"); }, kPatience);
  // The server is resumed before the assertion, so a failure doesn't leave it stopped for later
  // tests.
  paused.resume();
  ASSERT_TRUE(lost) << "a stream that receives nothing must not leave the channel silent without a status";
  EXPECT_EQ(capture.status_text(0, 1), "lost Virtual Microphone");
  ASSERT_TRUE(capture.log.wait_until(
      [&](const EventLog&) { return capture.has_status(0, "restored Virtual Microphone"); }, kPatience));
  const auto restored = capture.log.frames(0).size();
  EXPECT_TRUE(capture.log.wait_until([&](const EventLog& l) { return l.frames(0).size() > restored + 5; }, kPatience));
}

TEST(PulseCaptureTest, StartFailsWithTheMicrophoneTextWhenNoChannelCanStart) {
  Capture capture;
  audio::CaptureRequest request;  // no system audio; the chosen microphone's stream is refused
  request.mic_device_id = "mic";
  // The source is suspended only around start() and resumed right after, whatever start returns.
  ASSERT_TRUE(pactl({"suspend-source", "mic", "1"}));
  auto started = capture.start(request);
  ASSERT_TRUE(pactl({"suspend-source", "mic", "0"}));
  if (on_pipewire()) {  // PipeWire wakes a suspended device for a new stream
    ASSERT_TRUE(started) << started.error();
    EXPECT_EQ(capture.status_text(0, 0), "active Virtual Microphone");
    return;
  }
  ASSERT_FALSE(started);
  // The exact text the caller gets when no channel could start.
  EXPECT_EQ(started.error(), "Microphone unavailable: Device suspended (0x88890004)");
}

}  // namespace
}  // namespace mirel::test
