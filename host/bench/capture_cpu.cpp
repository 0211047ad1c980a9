// CPU time per second of capture with both channels running (microphone and the speakers'
// loopback, each fed a tone, frames serialised to JSON as for the page) against `parec`
// recording the same two sources at the same format, measured in the same run.
// Run inside scripts/desktop-env.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/capture_session.h"
#include "platform/linux/audio/pulse_capture.h"
#include "platform/linux/audio/pulse_endpoints.h"
#include "spawn_quiet.h"
#include "tone_player.h"

using namespace std::chrono;
using namespace mirel;

namespace {

// Length of the measured capture; parec later runs this long plus the same 3 s of start-up the
// capture had.
constexpr auto kWindow = seconds(10);

using bench::spawn_quiet;

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double own_cpu() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

// Stops a child and returns the CPU time it used.
double reap(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  // wait4 blocks until this child exits and fills usage for that child alone, so each parec's CPU
  // is read separately and the caller sums them.
  wait4(pid, &status, 0, &usage);
  return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

}  // namespace

int main() {
  auto mic_tone = std::make_unique<bench::TonePlayer>("mic_feed", 440, 8000);
  auto speaker_tone = std::make_unique<bench::TonePlayer>("speakers", 1000, 16000);
  // Gives both tones a second to start before capture opens.
  std::this_thread::sleep_for(seconds(1));

  auto backend = std::make_shared<audio::CaptureBackend>();
  backend->endpoints = std::make_shared<platform::linux_impl::PulseEndpoints>(
      std::make_shared<platform::linux_impl::PulseConnection>("Mirel bench"));
  backend->streams = std::make_shared<platform::linux_impl::PulseCaptureStreams>();
  backend->clock = platform::shared_steady_clock();
  // Atomic because events keep arriving from elsewhere while main sleeps through the window and
  // then reads the counts.
  std::atomic<long> frames = 0, bytes = 0;
  audio::EventSink sink([&](const Json& event) {
    // dump() performs the JSON serialisation the page would need, so its cost lands in this
    // process's CPU.
    bytes += static_cast<long>(event.dump().size());
    if (event["kind"] == "frame") ++frames;
  });
  audio::CaptureRequest request;
  // Adds the output loopback to the microphone, giving the two channels counted below.
  request.system_audio = true;
  auto started = audio::start_capture_work(backend, request, sink);
  if (!started) {
    std::fprintf(stderr, "capture did not start: %s\n", started.error().c_str());
    return 1;
  }
  std::this_thread::sleep_for(seconds(3));  // null devices start delivering after a moment

  const double cpu_before = own_cpu();
  const long frames_before = frames;
  const auto wall_before = steady_clock::now();
  std::this_thread::sleep_for(kWindow);
  const double wall = duration<double>(steady_clock::now() - wall_before).count();
  // CPU seconds per wall second over the window only, leaving out the 3 s of start-up.
  const double capture_cpu = (own_cpu() - cpu_before) / wall;
  const long captured = frames - frames_before;
  started->stop.send();
  // The pause lets the capture wind down so that its stopping does not overlap the parec runs.
  std::this_thread::sleep_for(milliseconds(300));

  const auto parec_start = steady_clock::now();
  const pid_t parec_mic = spawn_quiet(
      {"parec", "--device=mic", "--raw", "--format=s16le", "--rate=16000", "--channels=1", "--latency-msec=20"});
  const pid_t parec_speakers = spawn_quiet({"parec", "--device=speakers.monitor", "--raw", "--format=s16le",
                                            "--rate=16000", "--channels=1", "--latency-msec=20"});
  std::this_thread::sleep_for(kWindow + seconds(3));
  const double parec_wall = duration<double>(steady_clock::now() - parec_start).count();
  // Both children's CPU divided by the whole parec wall time, start-up included: 0.13 s in 13 s
  // gives 0.01, printed as 10 ms per second.
  const double parec_cpu = (reap(parec_mic) + reap(parec_speakers)) / parec_wall;

  mic_tone.reset();
  speaker_tone.reset();

  // Frames are divided by two for the two channels: 500 frames in 10 s print 25 per channel per
  // second.
  std::printf("capture, both channels, %.1f s: %ld frames (%.1f per channel per second)\n", wall, captured,
              captured / wall / 2);
  std::printf("  CPU of the capture (this process): %7.2f ms per second\n", capture_cpu * 1000);
  std::printf("  CPU of two parec recording the same sources: %7.2f ms per second\n", parec_cpu * 1000);
  // Prints 0 instead of dividing when the parec side used no measurable CPU.
  std::printf("  ratio capture / parec: %.2f (goal <= 3)\n", parec_cpu > 0 ? capture_cpu / parec_cpu : 0.0);
  return 0;
}
