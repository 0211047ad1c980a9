// The cost of one audio_levels call while the picker polls it every 200 ms (2 sinks, 6 playing
// streams), against one run of `pactl list sink-inputs` measured in the same run.
// Run inside scripts/desktop-env.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_levels.h"
#include "platform/linux/apps/proc_processes.h"
#include "platform/linux/audio/pulse_endpoints.h"
#include "platform/linux/audio/pulse_sessions.h"
#include "spawn_quiet.h"
#include "tone_player.h"

using namespace std::chrono;
using namespace mirel;

namespace {

using bench::spawn_quiet;

// Sorts a copy and takes the element at size/2, which for an even count is the upper of the two
// middle values: 40 calls give index 20, and 20 runs give index 10.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Adds user and system CPU of the whole process, all threads included; the microseconds are added
// before dividing, so tv_usec values of 700000 and 600000 come out as 1.3 s without any carrying.
double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main() {
  std::vector<std::unique_ptr<bench::TonePlayer>> players;
  // Six players: even i goes to speakers and odd i to headset, so each of the two sinks carries
  // three streams.
  for (int i = 0; i < 6; ++i)
    players.push_back(std::make_unique<bench::TonePlayer>(i % 2 ? "headset" : "speakers", 255, 8000));

  // One connection is shared by the endpoint reader and the session reader.
  auto connection = std::make_shared<platform::linux_impl::PulseConnection>("Mirel benchmark");
  platform::linux_impl::PulseEndpoints endpoints(connection);
  platform::linux_impl::PulseSessions sessions(connection);
  platform::linux_impl::ProcProcesses processes;

  // Warm up as the picker does: the first calls start the meters.
  std::size_t apps = 0;
  // Stops as soon as a read reports six apps, or after ten polls (about 2 s) if it never does; a
  // failed read counts as zero apps.
  for (int i = 0; i < 10 && apps < 6; ++i) {
    auto levels = audio::read_audio_levels(endpoints, sessions, processes);
    apps = levels ? levels->apps.size() : 0;
    std::this_thread::sleep_for(200ms);
  }

  constexpr int kPolls = 40;
  std::vector<double> calls;
  // The CPU and wall marks bracket the whole loop, sleeps included, so the share printed later is
  // the average load of polling at this rate rather than the load of one call.
  const double cpu_before = cpu_seconds();
  const auto wall_before = steady_clock::now();
  bool ok = true;
  for (int i = 0; i < kPolls; ++i) {
    const auto start = steady_clock::now();
    auto levels = audio::read_audio_levels(endpoints, sessions, processes);
    // Only the call itself is timed; the 200 ms sleep falls outside the sample.
    calls.push_back(duration<double, std::micro>(steady_clock::now() - start).count());
    // Once any call fails, ok stays false and the exit status becomes 1.
    ok = ok && levels.ok();
    std::this_thread::sleep_for(200ms);
  }
  // CPU seconds over wall seconds, as a percentage: 0.08 s of CPU across 8.1 s of polling prints
  // about 0.99 %.
  const double cpu_share =
      (cpu_seconds() - cpu_before) / duration<double>(steady_clock::now() - wall_before).count() * 100;

  std::vector<double> pactl_runs;
  for (int i = 0; i < 20; ++i) {
    const auto start = steady_clock::now();
    // Each sample covers spawning pactl, its whole run and reaping it.
    const pid_t pid = spawn_quiet({"pactl", "list", "sink-inputs"});
    waitpid(pid, nullptr, 0);
    pactl_runs.push_back(duration<double, std::micro>(steady_clock::now() - start).count());
  }

  // Where the time goes: the meters, and (for comparison) a full process snapshot, which the
  // call avoids by reading only the processes it climbs through.
  std::vector<double> snapshot_runs, peaks_runs, default_runs;
  // Each pass times the three pieces back to back, each from its own start mark.
  for (int i = 0; i < 20; ++i) {
    auto start = steady_clock::now();
    (void)processes.snapshot();
    snapshot_runs.push_back(duration<double, std::micro>(steady_clock::now() - start).count());
    start = steady_clock::now();
    (void)sessions.peaks();
    peaks_runs.push_back(duration<double, std::micro>(steady_clock::now() - start).count());
    start = steady_clock::now();
    (void)endpoints.default_id(platform::AudioDirection::Output, platform::AudioRole::Console);
    default_runs.push_back(duration<double, std::micro>(steady_clock::now() - start).count());
  }

  players.clear();

  const double call = median(calls);
  const double reference = median(pactl_runs);
  std::printf("audio_levels: %zu apps seen, %d polls every 200 ms, all ok: %s\n", apps, kPolls, ok ? "yes" : "no");
  std::printf("  one audio_levels call (median):        %8.0f us\n", call);
  std::printf("    of which the PulseAudio peak read:   %8.0f us\n", median(peaks_runs));
  std::printf("    of which each default-output query:  %8.0f us\n", median(default_runs));
  std::printf("  a full process snapshot (not taken):   %8.0f us\n", median(snapshot_runs));
  std::printf("  one `pactl list sink-inputs` (median): %8.0f us\n", reference);
  std::printf("  ratio call / pactl:                    %8.3f\n", call / reference);
  std::printf("  CPU of this process while polling:     %8.2f %% of one core\n", cpu_share);
  return ok ? 0 : 1;
}
