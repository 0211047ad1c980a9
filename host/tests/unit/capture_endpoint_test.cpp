/*
 * Runs one channel body, run_endpoint_capture, synchronously on the test thread against fake
 * devices and a fake clock, so seconds of capture pass in simulated time. EndpointRig builds a
 * backend around those fakes, schedules the stop flag for a chosen time, records each event the
 * sink receives together with the simulated time it arrived, and returns whatever start report the
 * body sent. The tests check the order of statuses (active, lost, fallback, switched, restored),
 * frame rate and levels, retry backoff gaps, diagnostics, and start-failure texts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "audio/endpoint_capture.h"
#include "fakes/fake_capture_devices.h"
#include "fakes/fake_clock.h"

namespace mirel::audio {
namespace {

using namespace std::chrono_literals;
using platform::AudioDirection;
using Kind = DeviceSelector::Kind;

// An event stamped with the simulated time, in milliseconds, at which the sink received it.
struct Recorded {
  std::chrono::milliseconds at;
  Json event;
};

// One endpoint thread body run on the test thread in simulated time.
struct EndpointRig {
  std::shared_ptr<platform::fake::FakeClock> clock = std::make_shared<platform::fake::FakeClock>();
  std::shared_ptr<platform::fake::FakeCaptureDevices> devices =
      std::make_shared<platform::fake::FakeCaptureDevices>(clock);
  std::vector<Recorded> events;
  std::vector<std::string> diagnostics;
  // Shared with the job; the body's loop ends once it reads true.
  StopFlag stop = make_stop_flag();

  // Truncates the fake clock's elapsed time to whole milliseconds for the timestamps and gap
  // checks.
  std::chrono::milliseconds now() { return std::chrono::duration_cast<std::chrono::milliseconds>(clock->elapsed()); }

  // Runs the body until `stop_at`; returns what the starter was told (nothing: no report).
  std::optional<StartReport> run(bool loopback, DeviceSelector selector, std::chrono::milliseconds stop_at) {
    auto backend = std::make_shared<CaptureBackend>();
    backend->endpoints = devices;
    backend->streams = devices;
    backend->clock = clock;
    backend->diagnostics = [this](const std::string& line) { diagnostics.push_back(line); };
    // The fake clock runs this callback when the body's simulated time reaches stop_at, which is
    // the only thing that makes the synchronous run return.
    clock->at(stop_at, [this] { stop->store(true); });
    auto [sender, receiver] = make_one_shot<StartReport>();
    // The channel number and display name depend on loopback, and the name becomes the prefix of
    // failure texts such as "Microphone unavailable: ...".
    EndpointCaptureJob job{loopback ? kSystemChannel : kMicChannel,
                           loopback ? "System audio" : "Microphone",
                           loopback,
                           std::move(selector),
                           backend,
                           EventSink([this](const Json& e) {
                             events.push_back({now(), e});
                           }),
                           stop,
                           std::move(sender)};
    run_endpoint_capture(std::move(job));
    // The body has already finished, so a zero wait only reads what was sent; an empty optional
    // means no report was ever sent.
    return receiver.wait_for(0ms);
  }

  std::vector<Recorded> statuses() const {
    std::vector<Recorded> out;
    for (const auto& e : events)
      if (e.event["kind"] == "status") out.push_back(e);
    return out;
  }
  int frames() const {
    int n = 0;
    // The bool from the comparison adds 0 or 1.
    for (const auto& e : events) n += e.event["kind"] == "frame";
    return n;
  }
};

std::string status_text(const Recorded& r) {
  // An empty device name leaves the text as "lost " with a trailing space, which the expectations
  // below rely on.
  return r.event["state"].get<std::string>() + " " + r.event["device"].get<std::string>();
}

bool started(const std::optional<StartReport>& report) { return report && std::holds_alternative<Started>(*report); }

TEST(EndpointCaptureTest, MicrophoneSendsActiveThenTwentyFramesASecondOfItsSamples) {
  EndpointRig rig;
  rig.devices->add(AudioDirection::Input, "mic", "Virtual Microphone", 1000);
  rig.devices->set_default(AudioDirection::Input, "mic");
  // One simulated second at twenty frames a second gives about 20 frames, with ±1 allowed for
  // where the stop falls.
  ASSERT_TRUE(started(rig.run(false, {}, 1000ms)));
  ASSERT_FALSE(rig.events.empty());
  EXPECT_EQ(rig.events.front().event.dump(),
            R"({"kind":"status","channel":0,"state":"active","device":"Virtual Microphone"})");
  EXPECT_NEAR(rig.frames(), 20, 1);
  const auto& frame = rig.events.back().event;
  EXPECT_EQ(frame["channel"], 0);
  // A constant frame's RMS is the magnitude over 32768, so the device's level 1000 gives exactly
  // 1000/32768.
  EXPECT_EQ(frame["rms"].get<float>(), 1000.0f / 32768.0f);
  EXPECT_EQ(rig.devices->open_streams(), 0) << "the stream is released at the stop";
}

TEST(EndpointCaptureTest, IdleLoopbackGetsSilenceAtRealTimeButASilentMicrophoneGetsNone) {
  EndpointRig loopback;
  loopback.devices->add(AudioDirection::Output, "speakers", "Speakers", 500);
  loopback.devices->set_default(AudioDirection::Output, "speakers");
  // With no sound playing, loopback still produces silent frames at the real rate: 10 s × 20 =
  // 200, with ±4 slack, and each frame's rms is 0.
  ASSERT_TRUE(started(loopback.run(true, {}, 10s)));
  EXPECT_NEAR(loopback.frames(), 200, 4);
  for (const auto& e : loopback.events)
    if (e.event["kind"] == "frame") {
      ASSERT_EQ(e.event["rms"], 0);
    }

  EndpointRig mic;
  mic.devices->add(AudioDirection::Input, "mic", "Mic", 500);
  mic.devices->set_default(AudioDirection::Input, "mic");
  // A microphone that is not delivering data yields no frames at all, unlike idle loopback.
  mic.devices->set_playing("mic", false);
  ASSERT_TRUE(started(mic.run(false, {}, 10s)));
  EXPECT_EQ(mic.frames(), 0);
}

TEST(EndpointCaptureTest, StartFailuresNameTheChannel) {
  EndpointRig absent;  // the chosen device is missing and there is no default
  absent.devices->add(AudioDirection::Input, "mic", "Mic", 1);
  // The chosen "usb" device is absent and no default is set, so the start fails before any status
  // event is sent.
  auto report = absent.run(false, {Kind::Device, "usb"}, 1s);
  ASSERT_TRUE(report && std::holds_alternative<std::string>(*report));
  EXPECT_EQ(std::get<std::string>(*report), "Microphone unavailable: no device (No such entity (0x80070490))");
  EXPECT_TRUE(absent.events.empty());

  EndpointRig refused;
  refused.devices->add(AudioDirection::Output, "speakers", "Speakers", 1);
  refused.devices->set_default(AudioDirection::Output, "speakers");
  refused.devices->fail_opens("speakers", "Access denied (0x80070005)");
  // The refusal text carries the channel name "System audio" because this run is loopback.
  report = refused.run(true, {}, 1s);
  ASSERT_TRUE(report && std::holds_alternative<std::string>(*report));
  EXPECT_EQ(std::get<std::string>(*report), "System audio unavailable: Access denied (0x80070005)");
}

TEST(EndpointCaptureTest, UnpluggedOnlyDeviceBacksOffThenIsRestored) {
  EndpointRig rig;
  rig.devices->add(AudioDirection::Input, "bt", "BT Headset", 100);
  rig.devices->set_default(AudioDirection::Input, "bt");
  // The only device goes away at 1 s and comes back at 7 s; the stop at 9 s leaves time for frames
  // after the restore.
  rig.clock->at(1000ms, [&] { rig.devices->remove("bt"); });
  rig.clock->at(7000ms, [&] { rig.devices->restore("bt"); });
  ASSERT_TRUE(started(rig.run(false, {}, 9000ms)));

  const auto statuses = rig.statuses();
  std::vector<std::string> texts;
  for (const auto& s : statuses) texts.push_back(status_text(s));
  // Lost with its name, then a nameless lost before every sleep: 250, 500, 1000, 2000, 2000 ms.
  EXPECT_EQ(texts, (std::vector<std::string>{"active BT Headset", "lost BT Headset", "lost ", "lost ", "lost ", "lost ",
                                             "lost ", "restored BT Headset"}));
  std::vector<long> gaps;
  // Trace: named loss at 1000, nameless losses at 1250, 1750, 2750, 4750 and 6750, and the restore
  // at 8750. The backoff doubles from 250 ms and stays at 2000 ms, and the restore is seen only
  // when a sleep ends, not at 7000.
  for (std::size_t i = 2; i < statuses.size(); ++i)
    gaps.push_back(static_cast<long>((statuses[i].at - statuses[i - 1].at).count()));
  EXPECT_EQ(gaps, (std::vector<long>{250, 500, 1000, 2000, 2000, 2000}));
  // Six failed reopens still produce only one diagnostic line, written at the first loss.
  ASSERT_EQ(rig.diagnostics.size(), 1u);
  EXPECT_EQ(rig.diagnostics[0], "mirel: Microphone stream lost (Device removed (0x88890004)); reopening");
  EXPECT_GT(rig.frames(), 0);
  EXPECT_EQ(rig.events.back().event["kind"], "frame") << "frames resume after the restore";
}

TEST(EndpointCaptureTest, ReopenThatFindsTheDeviceButCannotOpenItNamesIt) {
  EndpointRig rig;
  rig.devices->add(AudioDirection::Input, "bt", "BT Headset", 100);
  rig.devices->set_default(AudioDirection::Input, "bt");
  // The device disappears and returns at once but refuses opens, so the reopen finds it and cannot
  // open it.
  rig.clock->at(1000ms, [&] {
    rig.devices->remove("bt");
    rig.devices->restore("bt");
    rig.devices->fail_opens("bt", "Device in use (0x8889000A)");
  });
  rig.clock->at(1500ms, [&] { rig.devices->fail_opens("bt", ""); });
  ASSERT_TRUE(started(rig.run(false, {}, 3000ms)));
  std::vector<std::string> texts;
  for (const auto& s : rig.statuses()) texts.push_back(status_text(s));
  // The second loss names the device because the reopen found it; a reopen that finds nothing
  // reports an empty name, as in the unplugged test.
  EXPECT_EQ(texts, (std::vector<std::string>{"active BT Headset", "lost BT Headset", "lost BT Headset",
                                             "restored BT Headset"}));
}

TEST(EndpointCaptureTest, ChosenDeviceFallsBackToTheDefaultAndSwitchesBackWhenItReturns) {
  EndpointRig rig;
  rig.devices->add(AudioDirection::Input, "builtin", "Built-in Mic", 100);
  rig.devices->add(AudioDirection::Input, "usb", "USB Mic", 200);
  rig.devices->set_default(AudioDirection::Input, "builtin");
  rig.clock->at(1000ms, [&] { rig.devices->remove("usb"); });
  rig.clock->at(3000ms, [&] { rig.devices->restore("usb"); });
  // USB Mic (level 200) is chosen and Built-in Mic (level 100) is the default, so each frame's rms
  // shows which device it came from.
  ASSERT_TRUE(started(rig.run(false, {Kind::Device, "usb"}, 5000ms)));

  const auto statuses = rig.statuses();
  ASSERT_EQ(statuses.size(), 4u);
  EXPECT_EQ(status_text(statuses[0]), "active USB Mic");
  EXPECT_EQ(status_text(statuses[1]), "lost USB Mic");
  EXPECT_EQ(status_text(statuses[2]), "fallback Built-in Mic");
  EXPECT_EQ(status_text(statuses[3]), "switched USB Mic");
  // The return at 3000 ms is only noticed by the periodic device check, so the switch may lag by
  // up to about 1.1 s.
  EXPECT_LE(statuses[3].at - 3000ms, 1100ms) << "the device check runs once a second";
  // Frames carry the device the status named (frames cut in the check's iteration are the old one's).
  for (std::size_t i = 0; i < rig.events.size(); ++i) {
    if (rig.events[i].event["kind"] != "frame") continue;
    const auto at = rig.events[i].at;
    // Frames stamped after the fallback status, up to and including the switched status's time,
    // carry the built-in level 100; all others carry 200. For example, a frame stamped at the same
    // ms as "switched" is still 100.
    const float expected = (at > statuses[2].at && at <= statuses[3].at ? 100.0f : 200.0f) / 32768.0f;
    ASSERT_EQ(rig.events[i].event["rms"].get<float>(), expected) << "frame at " << at.count() << " ms";
  }
}

TEST(EndpointCaptureTest, SelectorMatchesAFriendlyNameAndAMissingChoiceStartsAsFallback) {
  EndpointRig by_name;
  by_name.devices->add(AudioDirection::Output, "speakers", "Speakers", 1);
  by_name.devices->add(AudioDirection::Output, "headset", "Headset", 1);
  by_name.devices->set_default(AudioDirection::Output, "speakers");
  // A Device selector also matches a friendly name, not only an id.
  ASSERT_TRUE(started(by_name.run(true, {Kind::Device, "Headset"}, 300ms)));
  EXPECT_EQ(status_text(by_name.statuses().at(0)), "active Headset");

  EndpointRig missing;
  missing.devices->add(AudioDirection::Output, "speakers", "Speakers", 1);
  missing.devices->set_default(AudioDirection::Output, "speakers");
  ASSERT_TRUE(started(missing.run(true, {Kind::Device, "nosuch"}, 300ms)));
  // A chosen device that is absent at start does not fail the start; it begins as "fallback" on
  // the default and still reports Started.
  EXPECT_EQ(status_text(missing.statuses().at(0)), "fallback Speakers");
}

TEST(EndpointCaptureTest, DefaultChangeSwitchesWithinAboutOneSecond) {
  EndpointRig rig;
  rig.devices->add(AudioDirection::Output, "speakers", "Speakers", 1);
  rig.devices->add(AudioDirection::Output, "headset", "Headset", 1);
  rig.devices->set_default(AudioDirection::Output, "speakers");
  rig.clock->at(2500ms, [&] { rig.devices->set_default(AudioDirection::Output, "headset"); });
  // The Communications selector follows the default output, so moving the default at 2.5 s leads
  // to a switch within the device check's period.
  ASSERT_TRUE(started(rig.run(true, {Kind::Communications, ""}, 5000ms)));
  const auto statuses = rig.statuses();
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(status_text(statuses[1]), "switched Headset");
  EXPECT_LE(statuses[1].at - 2500ms, 1100ms);
  EXPECT_TRUE(rig.diagnostics.empty()) << "a reopen is no loss";
}

// The body's retry sleep is not cut short by the stop: it runs to its end and the thread then
// exits without opening again.
TEST(EndpointCaptureTest, StopDuringARetrySleepEndsWithoutAnotherOpen) {
  EndpointRig rig;
  rig.devices->add(AudioDirection::Input, "mic", "Mic", 1);
  rig.devices->set_default(AudioDirection::Input, "mic");
  rig.clock->at(500ms, [&] { rig.devices->remove("mic"); });
  // Sleeps after the loss at 0.5 s: 250 (reopen fails) 500, 1000, 2000 → the 2 s sleep spans 2.3 s.
  int opens_at_stop = -1;
  // Records the open count at the moment the stop is set, so any open after it would raise the
  // final count.
  rig.clock->at(3000ms, [&] { opens_at_stop = rig.devices->opens(); });
  ASSERT_TRUE(started(rig.run(false, {}, 3000ms)));
  EXPECT_EQ(rig.devices->opens(), opens_at_stop);
  // Trace: losses at 500, 750, 1250 and 2250 ms; the 2000 ms sleep from 2250 ends at 4250, past
  // the 3000 ms stop.
  EXPECT_EQ(rig.now(), 4250ms) << "the thread ends when the sleep ends";
}

TEST(EndpointCaptureTest, StopBeforeTheFirstOpenLeavesTheStarterUnanswered) {
  EndpointRig rig;
  rig.devices->add(AudioDirection::Input, "mic", "Mic", 1);
  rig.devices->set_default(AudioDirection::Input, "mic");
  // Stopped before the body runs: it never opens a device and never answers the starter.
  rig.stop->store(true);
  EXPECT_FALSE(rig.run(false, {}, 1s).has_value());
  EXPECT_EQ(rig.devices->opens(), 0);
}

}  // namespace
}  // namespace mirel::audio
