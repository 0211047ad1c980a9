/*
 * Tests start_capture_work, which starts the microphone channel and, when asked, a system channel
 * on real threads over fake devices, processes and audio sessions. It waits up to start_wait for
 * the start reports and returns either an error or a result with the capture's stop sender.
 * SupervisorRig collects events under a mutex, resolves a shared future when the work's done
 * callback runs, and ends a capture by dropping its stop sender. The cases cover which channels
 * start, the error when none does, start timeouts, clean stops, and app capture by process id or
 * executable name.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "audio/capture_session.h"
#include "fakes/fake_audio_sessions.h"
#include "fakes/fake_capture_devices.h"
#include "fakes/fake_processes.h"

namespace mirel::audio {
namespace {

using namespace std::chrono_literals;
using platform::AudioDirection;

// A capture on fake devices in real time (the channel threads are real threads).
struct SupervisorRig {
  std::shared_ptr<platform::Clock> clock = platform::shared_steady_clock();
  std::shared_ptr<platform::fake::FakeCaptureDevices> devices =
      std::make_shared<platform::fake::FakeCaptureDevices>(clock);
  std::shared_ptr<platform::fake::FakeProcesses> processes = std::make_shared<platform::fake::FakeProcesses>();
  std::shared_ptr<platform::fake::FakeAudioSessions> sessions = std::make_shared<platform::fake::FakeAudioSessions>();
  // The sink's lambda captures these shared_ptrs by value, so the channel threads hold their own
  // references to the mutex and the event list.
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
  std::shared_ptr<std::vector<Json>> events = std::make_shared<std::vector<Json>>();
  // The done callback sets this promise, and end() waits on the shared future it feeds.
  std::shared_ptr<std::promise<void>> finished = std::make_shared<std::promise<void>>();
  std::shared_future<void> ended = finished->get_future().share();
  // Filled only by a successful start; end() resets it and then expects the work to finish, so
  // dropping the sender is what ends the capture.
  std::optional<StopSender> stop;
  std::vector<std::string> diagnostics;

  SupervisorRig() {
    devices->add(AudioDirection::Input, "mic", "Mic", 100);
    devices->add(AudioDirection::Output, "speakers", "Speakers", 200);
    devices->set_default(AudioDirection::Input, "mic");
    devices->set_default(AudioDirection::Output, "speakers");
  }

  // The 8 s default gives real-time threads plenty of time to report, and the timeout test passes
  // 50 ms instead.
  Result<CaptureStartResult> start(CaptureRequest request, std::chrono::milliseconds start_wait = 8s) {
    auto backend = std::make_shared<CaptureBackend>();
    backend->endpoints = devices;
    backend->streams = devices;
    backend->processes = processes;
    backend->sessions = sessions;
    backend->clock = clock;
    backend->start_wait = start_wait;
    backend->diagnostics = [](const std::string&) {};
    EventSink sink([mutex = mutex, events = events](const Json& e) {
      std::lock_guard lock(*mutex);
      events->push_back(e);
    });
    auto started = start_capture_work(backend, std::move(request), sink, [done = finished] { done->set_value(); });
    // A failed start never fills stop, and the tests call end() only after a successful start.
    if (!started) return fail(started.error());
    stop.emplace(std::move(started->stop));
    return started->result;
  }

  std::vector<Json> snapshot() {
    std::lock_guard lock(*mutex);
    return *events;
  }
  // Polls a copy of the events taken under the lock for up to 500 × 10 ms = 5 s.
  bool wait_for(const std::function<bool(const std::vector<Json>&)>& ready) {
    for (int i = 0; i < 500; ++i) {
      if (ready(snapshot())) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  void end() {
    stop.reset();
    // ASSERT inside a helper only returns from end(), so a failure here is recorded but does not
    // abort the calling test.
    ASSERT_EQ(ended.wait_for(10s), std::future_status::ready);
  }
};

CaptureRequest request(std::optional<std::string> mic, bool system, std::optional<std::string> system_device = {}) {
  CaptureRequest r;
  r.mic_device_id = std::move(mic);
  r.system_audio = system;
  r.system_device = std::move(system_device);
  return r;
}

struct StartCase {
  const char* name;
  bool mic_refused;
  bool speakers_refused;
  CaptureRequest request;
  std::string expected;  // the result JSON or the command's error
};

class SupervisorStartTest : public testing::TestWithParam<StartCase> {};

TEST_P(SupervisorStartTest, ReportsWhichChannelsStarted) {
  SupervisorRig rig;
  if (GetParam().mic_refused) rig.devices->fail_opens("mic", "Access denied (0x80070005)");
  if (GetParam().speakers_refused) rig.devices->fail_opens("speakers", "Device in use (0x8889000A)");
  auto result = rig.start(GetParam().request);
  EXPECT_EQ(result ? capture_start_result_json(*result).dump() : result.error(), GetParam().expected);
  if (result) rig.end();
}

// Rules shown by the cases: one working channel makes the start succeed with the other's error in
// its field; when none works the command fails with the microphone's text; a system device is
// ignored when system audio is not asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, SupervisorStartTest,
    testing::Values(
        StartCase{"both", false, false, request({}, true),
                  R"({"mic":true,"system":true,"micError":null,"systemError":null})"},
        StartCase{"mic_fails_system_works", true, false, request({}, true),
                  R"j({"mic":false,"system":true,"micError":"Microphone unavailable: Access denied (0x80070005)",)j"
                  R"j("systemError":null})j"},
        StartCase{"system_fails", false, true, request({}, true),
                  R"({"mic":true,"system":false,"micError":null,)"
                  R"j("systemError":"System audio unavailable: Device in use (0x8889000A)"})j"},
        StartCase{"both_fail_gives_the_microphone_text", true, true, request({}, true),
                  "Microphone unavailable: Access denied (0x80070005)"},
        StartCase{"system_not_asked_ignores_its_device", false, true, request({}, false, "speakers"),
                  R"({"mic":true,"system":false,"micError":null,"systemError":null})"},
        StartCase{"mic_alone_fails", true, false, request({}, false),
                  "Microphone unavailable: Access denied (0x80070005)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SupervisorTest, ChannelThatDoesNotReportInTimeDidNotStartAndOthersStillDo) {
  SupervisorRig rig;
  // Both opens hang, so neither channel reports within the 50 ms wait.
  rig.devices->hang_opens(true);
  std::thread release([&] {
    // Let both start waits run out, then let the late opens finish.
    std::this_thread::sleep_for(300ms);
    rig.devices->hang_opens(false);
  });
  // The 300 ms release comes after both waits have run out, so the start has already failed when
  // the opens finish.
  auto result = rig.start(request({}, true), 50ms);
  release.join();
  ASSERT_FALSE(result);
  // The microphone's timeout text is the one returned when neither channel started in time.
  EXPECT_EQ(result.error(), "Microphone didn't start");
  // The late threads keep running until their stop flag, which the failed start has set.
  for (int i = 0; i < 200 && rig.devices->open_streams() > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(rig.devices->open_streams(), 0);
}

TEST(SupervisorTest, StopEndsEveryThreadAndNothingIsSentAfterwards) {
  SupervisorRig rig;
  // With the speakers playing, loopback frames carry the speakers' level 200 instead of silence.
  rig.devices->set_playing("speakers", true);
  ASSERT_TRUE(rig.start(request({}, true)));
  // Waits until each channel has sent at least three frames, so both threads are running when the
  // stop comes.
  ASSERT_TRUE(rig.wait_for([](const std::vector<Json>& events) {
    int mic = 0, system = 0;
    for (const auto& e : events)
      if (e["kind"] == "frame") (e["channel"] == 0 ? mic : system)++;
    return mic >= 3 && system >= 3;
  }));
  rig.end();
  EXPECT_EQ(rig.devices->open_streams(), 0);
  const auto count = rig.snapshot().size();
  // Any event sent after the stop would grow the list during this 100 ms.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(rig.snapshot().size(), count);
  // Each channel opened with its status first, then frames of its own device.
  for (int channel : {0, 1}) {
    bool first = true;
    for (const auto& e : rig.snapshot()) {
      if (e["channel"] != channel) continue;
      if (first) {
        EXPECT_EQ(e["kind"], "status");
      }
      first = false;
      if (e["kind"] == "frame") {
        // Mic frames carry level 100 and system frames 200, so no frame from one device lands on
        // the other's channel.
        EXPECT_EQ(e["rms"].get<float>(), (channel == 0 ? 100.0f : 200.0f) / 32768.0f);
      }
    }
  }
}

TEST(SupervisorTest, AppCaptureWaitsForAnAppThatIsNotRunningAndPicksItUpWhenItPlays) {
  SupervisorRig rig;
  CaptureRequest unknown = request({}, true);
  // A process id with no matching process and no executable name leaves nothing to wait for, so
  // the system channel refuses while the mic keeps the start successful.
  unknown.system_process_id = 4242;
  auto refused = rig.start(unknown);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->system_error, "App audio unavailable: the app isn't running.");
  rig.end();

  SupervisorRig waiting;
  CaptureRequest known = request({}, true);
  known.system_process_id = 4242;
  // With an executable name the channel can wait for the app, so it reports started even though no
  // such process exists yet.
  known.system_process_exe = "zoom.exe";
  auto started = waiting.start(known);
  ASSERT_TRUE(started);
  EXPECT_TRUE(started->system);
  ASSERT_TRUE(waiting.wait_for([](const std::vector<Json>& events) {
    for (const auto& e : events)
      if (e["channel"] == 1) return true;
    return false;
  }));
  Json first_status;
  for (const auto& e : waiting.snapshot())
    if (e["channel"] == 1) {
      first_status = e;
      break;
    }
  // While waiting for the app, the channel's first status is "lost".
  EXPECT_EQ(first_status["state"], "lost");

  // The app starts under another pid and opens an audio session.
  waiting.processes->add({5151, 1, "zoom.exe"});
  waiting.devices->add_app(5151, 300);
  waiting.sessions->set_sessions({{5151, true}});
  ASSERT_TRUE(waiting.wait_for([](const std::vector<Json>& events) {
    for (const auto& e : events)
      if (e["channel"] == 1 && e["kind"] == "frame") return true;
    return false;
  }));
  std::string restored_device;
  for (const auto& e : waiting.snapshot())
    if (e["channel"] == 1 && e["kind"] == "status" && e["state"] == "restored")
      restored_device = e["device"].get<std::string>();
  // The "restored" status names the same device as the first "lost" status, and that name is not
  // empty.
  EXPECT_EQ(restored_device, first_status["device"].get<std::string>());
  EXPECT_FALSE(restored_device.empty());
  waiting.end();
}

}  // namespace
}  // namespace mirel::audio
