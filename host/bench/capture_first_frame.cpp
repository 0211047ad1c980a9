// Time from opening a capture stream to its first frame leaving the capture loop, per kind of
// source, measured in the same run: a clocked source (PulseAudio's sine source, standing in for
// a sound card), the desktop's virtual microphone, a remap source made here on a null sink's
// monitor, the same on a null sink loaded with norewinds=1 (PulseAudio renders such a sink in
// 50 ms blocks instead of blocks of up to 2 s), a null sink's monitor recorded as an input, and
// an output's loopback as system audio records it (silence is inserted there while nothing
// plays). Each is opened several times at different moments. Prints the median and the worst,
// and the median against the 200 ms goal. Run inside scripts/desktop-env
// (MIREL_AUDIO_SERVER=pipewire for PipeWire).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/capture_loop.h"
#include "platform/clock.h"
#include "platform/linux/audio/pulse_capture.h"
#include "platform/linux/audio/pulse_context.h"

using namespace std::chrono;
using namespace mirel;
using platform::linux_impl::PulseContext;

namespace {

constexpr int kOpens = 7;
constexpr auto kGiveUp = seconds(5);
constexpr double kGoalMs = 200;

// Loads a module for the run and unloads it at the end; absent when the server refuses it.
class Module {
 public:
  Module(PulseContext& pulse, const char* name, const std::string& arguments) : pulse_(pulse) {
    PulseContext::Lock lock(pulse_);
    struct Loaded {
      PulseContext* pulse;
      std::uint32_t index = PA_INVALID_INDEX;
    } loaded{&pulse_};
    auto* operation = pa_context_load_module(
        pulse_.context(), name, arguments.c_str(),
        [](pa_context*, std::uint32_t index, void* data) {
          auto* result = static_cast<Loaded*>(data);
          result->index = index;
          result->pulse->signal();
        },
        &loaded);
    if (pulse_.wait_for(operation)) index_ = loaded.index;
  }
  ~Module() {
    if (!loaded()) return;
    PulseContext::Lock lock(pulse_);
    (void)pulse_.wait_for(pa_context_unload_module(
        pulse_.context(), index_, [](pa_context*, int, void* pulse) { static_cast<PulseContext*>(pulse)->signal(); },
        &pulse_));
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  bool loaded() const { return index_ != PA_INVALID_INDEX; }

 private:
  PulseContext& pulse_;
  std::uint32_t index_ = PA_INVALID_INDEX;
};

using Open = std::function<Result<std::unique_ptr<platform::AudioStream>>()>;

// Milliseconds from the open to the first frame; nullopt when none came within kGiveUp.
std::optional<double> first_frame_ms(const Open& open, bool loopback) {
  const auto start = steady_clock::now();
  auto stream = open();
  if (!stream) {
    std::fprintf(stderr, "open failed: %s\n", stream.error().c_str());
    return std::nullopt;
  }
  auto stop = audio::make_stop_flag();
  std::optional<steady_clock::time_point> first;
  audio::EventSink sink([&](const Json& event) {
    if (event["kind"] == "frame" && !first) {
      first = steady_clock::now();
      *stop = true;
    }
  });
  audio::CaptureLoopParams params{**stream,
                                  platform::steady_clock(),
                                  sink,
                                  stop,
                                  0,
                                  loopback,
                                  [&] { return steady_clock::now() - start > kGiveUp; }};
  (void)audio::run_capture_loop(params);
  if (!first) return std::nullopt;
  return duration<double, std::milli>(*first - start).count();
}

struct Row {
  std::string kind;
  Open open;
  bool loopback = false;
};

}  // namespace

int main() {
  auto pulse = PulseContext::connect("Mirel bench setup");
  if (!pulse) {
    std::fprintf(stderr, "no server: %s\n", pulse.error().c_str());
    return 1;
  }
  Module sine(**pulse, "module-sine-source", "source_name=bench_sine rate=48000 frequency=440");
  Module remap(**pulse, "module-remap-source",
               "master=headset.monitor source_name=bench_remap source_properties=device.description=Remap");
  Module quick_sink(**pulse, "module-null-sink", "sink_name=bench_quick norewinds=1");
  std::optional<Module> quick_remap;
  if (quick_sink.loaded())
    quick_remap.emplace(**pulse, "module-remap-source", "master=bench_quick.monitor source_name=bench_quick_remap");
  std::this_thread::sleep_for(milliseconds(500));  // new devices settle

  platform::linux_impl::PulseCaptureStreams streams;
  auto input = [&](std::string source) -> Open { return [&streams, source] { return streams.open_input(source); }; };
  std::vector<Row> rows{
      {"clocked source (sine)", sine.loaded() ? input("bench_sine") : Open{}},
      {"virtual microphone (desktop mic)", input("mic")},
      {"remap source on a null sink monitor", remap.loaded() ? input("bench_remap") : Open{}},
      {"remap source, null sink with norewinds=1",
       quick_remap && quick_remap->loaded() ? input("bench_quick_remap") : Open{}},
      {"null sink monitor as an input", input("mic_feed.monitor")},
      {"output loopback (system audio)", [&] { return streams.open_loopback("speakers"); }, true},
  };

  std::optional<double> reference;
  std::printf("first frame after opening, %d opens each (ms)\n", kOpens);
  for (const auto& row : rows) {
    if (!row.open) {
      std::printf("%-42s  n/a (the server has no such module)\n", row.kind.c_str());
      continue;
    }
    std::vector<double> times;
    int missing = 0;
    for (int i = 0; i < kOpens; ++i) {
      // Opens fall at different moments of the server's cycles.
      std::this_thread::sleep_for(milliseconds(300 + 173 * i % 400));
      if (auto ms = first_frame_ms(row.open, row.loopback)) {
        times.push_back(*ms);
      } else {
        ++missing;
      }
    }
    if (times.empty()) {
      std::printf("%-42s  no frame within %lld s\n", row.kind.c_str(), static_cast<long long>(kGiveUp.count()));
      continue;
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const auto within = std::count_if(times.begin(), times.end(), [](double t) { return t <= kGoalMs; });
    if (!reference) reference = median;
    std::printf(
        "%-42s  median %7.1f  min %7.1f  max %7.1f  within goal %ld/%d  median/goal %.2f  vs first row %.1fx%s\n",
        row.kind.c_str(), median, times.front(), times.back(), static_cast<long>(within), kOpens, median / kGoalMs,
        median / *reference, missing ? "  (some opens gave no frame)" : "");
  }
  return 0;
}
