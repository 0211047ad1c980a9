/*
 * Tests per-application capture. resolve_app_target decides which running process now stands for
 * the application a page named by pid and executable. run_app_capture drives a capture over fake
 * streams, processes, sessions and a fake clock. The clock fires the callbacks scheduled with at
 * as its time passes, including the one that sets the stop flag. So a quit and a restart under a
 * new pid play out inside one call, and the recorded events are checked after it returns.
 */
#include <gtest/gtest.h>

#include "audio/app_capture.h"
#include "fakes/fake_audio_sessions.h"
#include "fakes/fake_capture_devices.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_processes.h"

namespace mirel::audio {
namespace {

using namespace std::chrono_literals;

// expected is nullopt when no process should be captured.
struct ResolveCase {
  const char* name;
  std::uint32_t pid;
  std::vector<platform::AudioSession> sessions;
  std::optional<std::uint32_t> expected;
};

// 10 explorer; 100 zoom (child 101 zoom); 200 zoom; 300 chrome, now holding the id the page had
// for zoom; 1000 is this program, named zoom.exe here to show that its own tree is left out.
const ProcessTable kTable({{10, 1, "explorer.exe"},
                           {100, 10, "Zoom.exe"},
                           {101, 100, "zoom.exe"},
                           {200, 10, "zoom.exe"},
                           {300, 10, "chrome.exe"},
                           {1000, 10, "zoom.exe"}});

class ResolveAppTargetTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveAppTargetTest, FindsTheApplication) {
  // Every case asks for zoom.exe with 1000 as this program's own pid.
  EXPECT_EQ(resolve_app_target(GetParam().pid, "zoom.exe", kTable, 1000, GetParam().sessions), GetParam().expected);
}

// Worked: 200 still runs zoom.exe and is kept without looking at sessions. 300 now runs
// chrome.exe, so sessions are searched by name. There 101 maps to root 100, since Zoom.exe matches
// ignoring case, but the active 200 wins. With all sessions inactive, the lowest root, 100, is
// chosen. 1000's session belongs to this program and is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveAppTargetTest,
    testing::Values(ResolveCase{"same_executable_keeps_its_id", 200, {}, 200u},
                    ResolveCase{"reused_id_is_searched_by_name_active_first", 300, {{101, false}, {200, true}}, 200u},
                    ResolveCase{"all_inactive_lowest_root", 300, {{200, false}, {101, false}}, 100u},
                    ResolveCase{"no_session_no_target", 300, {}, std::nullopt},
                    ResolveCase{"own_tree_is_never_captured", 300, {{1000, true}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppCaptureTest, QuitIsLostWithinASecondAndARestartUnderANewIdIsRestored) {
  auto clock = std::make_shared<platform::fake::FakeClock>();
  auto devices = std::make_shared<platform::fake::FakeCaptureDevices>(clock);
  auto processes = std::make_shared<platform::fake::FakeProcesses>(1000);
  auto sessions = std::make_shared<platform::fake::FakeAudioSessions>();
  processes->set_entries({{10, 1, "explorer.exe"}, {100, 10, "zoom.exe"}, {1000, 10, "mirel"}});
  sessions->set_sessions({{100, true}});
  devices->add_app(100, 100);
  // The app quits at 2 s (its process is gone; its stream just stops delivering) and comes back
  // as pid 200 at 5 s.
  clock->at(2000ms, [&] {
    processes->remove(100);
    devices->set_playing("app:100", false);
    sessions->set_sessions({});
  });
  clock->at(5000ms, [&] {
    processes->add({200, 10, "zoom.exe"});
    devices->add_app(200, 200);
    sessions->set_sessions({{200, true}});
  });
  auto stop = make_stop_flag();
  // This flag, set at 8 s, is what ends the capture run.
  clock->at(8000ms, [&] { stop->store(true); });

  auto backend = std::make_shared<CaptureBackend>();
  backend->streams = devices;
  backend->processes = processes;
  backend->sessions = sessions;
  backend->clock = clock;
  std::vector<std::string> diagnostics;
  backend->diagnostics = [&](const std::string& line) { diagnostics.push_back(line); };
  struct Seen {
    std::chrono::milliseconds at;
    Json event;
  };
  std::vector<Seen> events;
  // The starter goes into the capture, which reports through it whether it started; the report is
  // read after the run, so a zero wait suffices.
  auto [starter, report] = make_one_shot<StartReport>();
  // Each event is stored with the clock's elapsed time in whole milliseconds, used below to time
  // the lost status.
  run_app_capture({100, "zoom.exe", backend, EventSink([&](const Json& e) {
                     events.push_back({std::chrono::duration_cast<std::chrono::milliseconds>(clock->elapsed()), e});
                   }),
                   stop, std::move(starter)});

  auto started = report.wait_for(0ms);
  ASSERT_TRUE(started && std::holds_alternative<Started>(*started));
  std::vector<Seen> statuses;
  for (const auto& e : events)
    if (e.event["kind"] == "status") statuses.push_back(e);
  // Exactly three statuses: active at start, lost after the quit, restored after the restart.
  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_EQ(statuses[0].event.dump(), R"({"kind":"status","channel":1,"state":"active","device":"Zoom"})");
  EXPECT_EQ(statuses[1].event["state"], "lost");
  // The quit must be noticed no later than one second after 2 s.
  EXPECT_LE(statuses[1].at - 2000ms, 1000ms);
  EXPECT_EQ(statuses[2].event["state"], "restored");
  // The restored status names the application by display name, not by pid, so the new process
  // reads as the same device.
  EXPECT_EQ(statuses[2].event["device"], "Zoom");
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_EQ(diagnostics[0], "mirel: Zoom quit; waiting for it to start again");
  // Silence filled the gap while the app played nothing; after the restore, the new process.
  EXPECT_EQ(events.back().event["rms"].get<float>(), 200.0f / 32768.0f);
}

// The once-a-second exit check looks at the watched process only, never the whole table.
TEST(AppCaptureTest, ExitChecksReadOnlyTheWatchedProcess) {
  // No sessions and a process that never exits: the capture stays on pid 100 for the full ten
  // seconds.
  auto clock = std::make_shared<platform::fake::FakeClock>();
  auto devices = std::make_shared<platform::fake::FakeCaptureDevices>(clock);
  auto processes = std::make_shared<platform::fake::FakeProcesses>(1000);
  processes->set_entries({{10, 1, "explorer.exe"}, {100, 10, "zoom.exe"}, {1000, 10, "mirel"}});
  devices->add_app(100, 100);
  auto stop = make_stop_flag();
  clock->at(10000ms, [&] { stop->store(true); });
  auto backend = std::make_shared<CaptureBackend>();
  backend->streams = devices;
  backend->processes = processes;
  backend->sessions = std::make_shared<platform::fake::FakeAudioSessions>();
  backend->clock = clock;
  backend->diagnostics = [](const std::string&) {};
  int frames = 0;
  auto [starter, report] = make_one_shot<StartReport>();
  run_app_capture({100, "zoom.exe", backend, EventSink([&](const Json& e) { frames += e["kind"] == "frame"; }), stop,
                   std::move(starter)});
  EXPECT_GT(frames, 150);
  EXPECT_EQ(processes->snapshots(), 1) << "only the start's resolution reads the table";
}

}  // namespace
}  // namespace mirel::audio
