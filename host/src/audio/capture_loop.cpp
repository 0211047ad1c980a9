/*
 * Runs one capture stream to its end: reads with a 100 ms wait, cuts the samples into frames sent
 * to the sink, pads silence for idle loopback streams, runs the periodic check each second and
 * reports why it stopped.
 */
#include "audio/capture_loop.h"

#include <chrono>
#include <vector>

#include "audio/frame_assembler.h"

namespace mirel::audio {

namespace {
using std::chrono::milliseconds;
constexpr milliseconds kWait{100};
constexpr milliseconds kSilenceAfter{100};
constexpr std::chrono::seconds kCheckEvery{1};
}  // namespace

CaptureLoopEnd run_capture_loop(const CaptureLoopParams& params) {
  FrameAssembler assembler([&](std::span<const std::int16_t> frame) {
    params.sink.send(FrameEvent{params.channel, std::vector<std::int16_t>(frame.begin(), frame.end())});
  });
  std::vector<std::int16_t> samples;
  samples.reserve(4096);
  auto last_packet = params.clock.now();
  auto last_check = last_packet;

  for (;;) {
    samples.clear();
    auto read = params.stream.read(kWait, samples);
    // A read error ends the loop as Lost, carrying the platform's text.
    if (!read) return {CaptureLoopEnd::Kind::Lost, read.error()};
    if (!samples.empty()) assembler.append(samples);
    auto now = params.clock.now();
    if (read->packets > 0) last_packet = now;

    // An output that plays nothing delivers nothing; keep the frame clock at real time.
    if (!read->signalled && params.loopback && now - last_packet >= kSilenceAfter) {
      const auto elapsed = std::chrono::duration_cast<milliseconds>(now - last_packet).count();
      // After 250 ms without packets, 250 ms of zeros are appended and last_packet moves to now,
      // so the same gap is never padded twice.
      assembler.append_zeros(static_cast<std::size_t>(elapsed) * kSamplesPerMs);
      last_packet = now;
    }

    if (now - last_check >= kCheckEvery) {
      last_check = now;
      // The check runs at most once per second of clock time, however many reads happen in
      // between.
      if (params.periodic_check && params.periodic_check()) return {CaptureLoopEnd::Kind::Changed, {}};
    }
    if (params.stop->load()) return {CaptureLoopEnd::Kind::Stopped, {}};
  }
}

}  // namespace mirel::audio
