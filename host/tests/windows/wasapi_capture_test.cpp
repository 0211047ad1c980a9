// The Windows audio backends on Wine's WASAPI, which plays to and records from the PulseAudio
// server of scripts/desktop-env: its sinks are output endpoints, its sources input endpoints.
#include <gtest/gtest.h>

#include <audioclient.h>

#include <regex>
#include <thread>

#include "platform/windows/audio/wasapi_capture.h"
#include "platform/windows/audio/wasapi_endpoints.h"
#include "platform/windows/base/hresult_text.h"
#include "wasapi_test_support.h"

namespace mirel::test {
namespace {

using namespace std::chrono_literals;
using platform::AudioDirection;
using platform::AudioRole;

// Peak 16-bit sample values of the tones; each captured level is compared with sine_rms of its
// amplitude.
constexpr float kMicAmplitude = 8000, kSpeakerAmplitude = 16000;

// Loads the spare sink before any test makes Wine read its device list.
class SpareSinkEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(SpareSink::load()) << "pactl could not load the spare sink"; }
  void TearDown() override { SpareSink::unload(); }
};
// Registered at namespace scope, so gtest has it before any test runs and the sink is loaded
// before Wine first lists devices.
[[maybe_unused]] auto* const kSpareSink = ::testing::AddGlobalTestEnvironment(new SpareSinkEnvironment);

TEST(WasapiEndpointsTest, ListsTheServerDevicesByDescriptionWithOneDefaultPerRole) {
  platform::windows::WasapiEndpoints endpoints;
  // Names expected per direction; each must be present, and other endpoints may be listed too.
  const struct {
    AudioDirection direction;
    std::vector<std::string> names;
  } cases[] = {
      {AudioDirection::Output, {"Speakers", "Headset", "Virtual Microphone Feed", "Spare"}},
      {AudioDirection::Input, {"Virtual Microphone"}},
  };
  for (const auto& expected : cases) {
    auto listed = endpoints.list(expected.direction);
    ASSERT_TRUE(listed) << listed.error();
    for (const auto& name : expected.names)
      EXPECT_TRUE(std::any_of(listed->begin(), listed->end(), [&](const auto& e) { return e.name == name; })) << name;
    for (const auto role : {AudioRole::Console, AudioRole::Communications}) {
      auto id = endpoints.default_id(expected.direction, role);
      ASSERT_TRUE(id) << id.error();
      // Counts the endpoints that carry the role's flag; each must have default_id's id, and
      // exactly one may carry it.
      std::size_t flagged = 0;
      for (const auto& endpoint : *listed) {
        const bool flag = role == AudioRole::Console ? endpoint.is_default : endpoint.is_communications;
        if (!flag) continue;
        ++flagged;
        EXPECT_EQ(endpoint.id, *id);
        // Records which endpoint holds each default in the test report.
        RecordProperty(std::string(expected.direction == AudioDirection::Input ? "input" : "output") +
                           (role == AudioRole::Console ? "_default" : "_communications"),
                       endpoint.name);
      }
      EXPECT_EQ(flagged, 1u) << "exactly one endpoint carries each default flag";
    }
  }
}

TEST(WasapiCaptureTest, MicrophoneToneArrivesAsFiftyMillisecondFramesAtItsLevel) {
  // The tone rendered into the feed sink is what the virtual microphone records.
  TonePlayer tone("Virtual Microphone Feed", 440, kMicAmplitude);
  ASSERT_EQ(tone.error(), "");
  Capture capture;
  audio::CaptureRequest request;
  request.mic_device_id = "Virtual Microphone";  // chosen by its friendly name
  ASSERT_TRUE(capture.start(request));
  EXPECT_EQ(capture.status_text(0, 0), "active Virtual Microphone");
  // Waiting past the first frames keeps the start-up out of the count taken next.
  ASSERT_TRUE(capture.log.wait_until([](const EventLog& l) { return l.frames(0).size() > 10; }, kPatience));
  const auto before = capture.log.frames(0).size();
  // Ten seconds at 20 frames a second gives 200 new frames, checked within 5.
  std::this_thread::sleep_for(10s);
  const auto frames = capture.log.frames(0);
  capture.end();

  // 20 frames a second; each end of the window may cut a 100 ms buffer of the device in two.
  EXPECT_NEAR(static_cast<double>(frames.size() - before), 200, 5);
  // 50 ms of 16 kHz 16-bit mono is 800 samples, or 1,600 bytes; as padded base64 that is 534
  // groups of 4 characters, or 2136.
  for (const auto& frame : frames) ASSERT_EQ(frame["pcm"].get<std::string>().size(), 2136u);  // 1,600 bytes
  // Only the frames after the warm-up count towards the level.
  const std::vector<Json> steady(frames.begin() + static_cast<long>(before), frames.end());
  // The median keeps a frame cut at either end of the window from moving the level, which must lie
  // within 2% of the sine's RMS.
  EXPECT_NEAR(median_rms(steady), sine_rms(kMicAmplitude), 0.02 * sine_rms(kMicAmplitude));
}

TEST(WasapiCaptureTest, SpeakersLoopbackCarriesTheToneOrFailsWithTheSystemsText) {
  TonePlayer tone("Speakers", 1000, kSpeakerAmplitude);
  ASSERT_EQ(tone.error(), "");
  Capture capture;
  audio::CaptureRequest request;
  request.system_audio = true;
  request.system_device = "Speakers";
  ASSERT_TRUE(capture.start(request));
  if (!capture.result.system) {
    // Wine's audio clients are render clients whatever the loopback flag says: the capture
    // service of an output endpoint is refused with AUDCLNT_E_WRONG_ENDPOINT_TYPE.
    RecordProperty("loopback", "refused");
    EXPECT_EQ(capture.result.system_error.value_or(""),
              "System audio unavailable: " + platform::windows::hresult_text(AUDCLNT_E_WRONG_ENDPOINT_TYPE));
    return;
  }
  RecordProperty("loopback", "captured");
  EXPECT_EQ(capture.status_text(1, 0), "active Speakers");
  ASSERT_TRUE(capture.log.wait_until([](const EventLog& l) { return l.frames(1).size() > 40; }, kPatience));
  const auto frames = capture.log.frames(1);
  // The first 20 frames are left out of the level, as start-up.
  const std::vector<Json> steady(frames.begin() + 20, frames.end());
  EXPECT_NEAR(median_rms(steady), sine_rms(kSpeakerAmplitude), 0.02 * sine_rms(kSpeakerAmplitude));
}

TEST(WasapiCaptureTest, UnloadedSinkIsLostAndComesBackWhenLoadedAgain) {
  const std::string monitor = std::string("Monitor of ") + SpareSink::kDescription;
  // The sink's monitor must be an input endpoint before the stream can be pointed at it.
  ASSERT_TRUE(endpoint_named(AudioDirection::Input, monitor)) << "Wine lists the sink's monitor as an input";
  Capture capture;
  audio::CaptureRequest request;
  request.mic_device_id = monitor;
  {
    TonePlayer tone(SpareSink::kDescription, 440, kMicAmplitude);
    ASSERT_EQ(tone.error(), "");
    ASSERT_TRUE(capture.start(request));
    EXPECT_EQ(capture.status_text(0, 0), "active " + monitor);
    ASSERT_TRUE(capture.log.wait_until([](const EventLog& l) { return l.frames(0).size() > 5; }, kPatience));

    // Unloading the sink while the tone plays; the second status of stream 0 must then be lost.
    ASSERT_TRUE(SpareSink::unload());
    EXPECT_EQ(capture.status_text(0, 1), "lost " + monitor);
  }
  // Wine reads its device list once per process and sends no endpoint notifications, so the
  // endpoint stays listed: every reopen while the sink is away is another `lost`, never a
  // `fallback` to the default.
  EXPECT_EQ(capture.status_text(0, 2), "lost " + monitor);
  // The first tone left scope above, so its thread is joined; this fresh tone gives the reopened
  // stream sound on the reloaded sink.
  ASSERT_TRUE(SpareSink::load());
  TonePlayer tone(SpareSink::kDescription, 440, kMicAmplitude);
  // Waits until the last status of stream 0 is no longer lost, then requires it to be restored on
  // the same monitor.
  ASSERT_TRUE(capture.log.wait_until(
      [&](const EventLog& l) {
        const auto statuses = l.statuses(0);
        return !statuses.empty() && statuses.back()["state"] != "lost";
      },
      kPatience));
  const auto statuses = capture.log.statuses(0);
  EXPECT_EQ(statuses.back()["state"].get<std::string>() + " " + statuses.back()["device"].get<std::string>(),
            "restored " + monitor);
  // Frame count at the restore; at least five more must follow.
  const auto resumed = capture.log.frames(0).size();
  EXPECT_TRUE(capture.log.wait_until([&](const EventLog& l) { return l.frames(0).size() > resumed + 5; }, kPatience))
      << "frames resume on the sink's monitor";
}

TEST(WasapiCaptureTest, MissingChosenMicrophoneStartsAsFallbackOnTheDefault) {
  platform::windows::WasapiEndpoints endpoints;
  auto default_id = endpoints.default_id(AudioDirection::Input, AudioRole::Console);
  ASSERT_TRUE(default_id) << default_id.error();
  auto inputs = endpoints.list(AudioDirection::Input);
  ASSERT_TRUE(inputs) << inputs.error();
  std::string default_name;
  for (const auto& endpoint : *inputs)
    if (endpoint.id == *default_id) default_name = endpoint.name;
  Capture capture;
  audio::CaptureRequest request;
  // A name that no endpoint has; the stream must still start, on the console default input.
  request.mic_device_id = "no such microphone";
  ASSERT_TRUE(capture.start(request));
  EXPECT_EQ(capture.status_text(0, 0), "fallback " + default_name);
}

TEST(WasapiCaptureTest, ApplicationLoopbackAnswersWithOneOfItsOwnTexts) {
  // Whatever the system answers, the text is one the page knows; Wine refuses the activation.
  platform::windows::WasapiCaptureStreams streams;
  auto opened = streams.open_application(GetCurrentProcessId());
  if (opened) {
    RecordProperty("process_loopback", "opened");
    return;
  }
  // An HRESULT as the error texts print it: eight uppercase hex digits in parentheses.
  const std::string code = R"(\(0x[0-9A-F]{8}\))";
  // Five shapes of error text, each of the coded ones optionally led by the system's message.
  const std::regex texts("couldn't start app audio capture: (.+ )?" + code +
                         "|activation timed out|capture was refused: (.+ )?" + code +
                         "|no audio client returned|(.+ )?" + code);
  EXPECT_TRUE(std::regex_match(opened.error(), texts)) << opened.error();
  RecordProperty("process_loopback", opened.error());

  // Through the capture session the page gets it with its source in front.
  Capture capture;
  audio::CaptureRequest request;
  request.mic_device_id = "Virtual Microphone";
  request.system_audio = true;
  request.system_process_id = GetCurrentProcessId();
  request.system_process_exe = "mirel-windows-tests.exe";
  ASSERT_TRUE(capture.start(request));
  // The session still starts with the microphone while app audio fails, and the error is the
  // stream's own text behind the App audio prefix.
  EXPECT_FALSE(capture.result.system);
  EXPECT_EQ(capture.result.system_error.value_or(""), "App audio unavailable: " + opened.error());
}

}  // namespace
}  // namespace mirel::test
