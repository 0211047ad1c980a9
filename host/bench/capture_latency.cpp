// Latency from writing a click into the virtual microphone's feed to the frame that carries it
// leaving the capture (the event sink; delivery into the page is measured by channel_delivery).
// A playback stream with a 10 ms target buffer writes silence and, every 500 ms, a 10 ms click;
// prints the median and 90th percentile over 30 clicks. Run inside scripts/desktop-env.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/capture_session.h"
#include "platform/linux/audio/pulse_capture.h"
#include "platform/linux/audio/pulse_context.h"
#include "platform/linux/audio/pulse_endpoints.h"

using namespace std::chrono;
using namespace mirel;
using platform::linux_impl::PulseContext;

namespace {

constexpr int kClicks = 30;

struct Feed {
  PulseContext* pulse = nullptr;
  pa_stream* stream = nullptr;
  std::atomic<bool> click_due = false;
  std::mutex mutex;
  std::vector<steady_clock::time_point> written;  // when each click went into the stream
};

void on_write(pa_stream* stream, std::size_t bytes, void* data) {
  auto* feed = static_cast<Feed*>(data);
  std::vector<std::int16_t> samples(bytes / 2, 0);
  if (feed->click_due.exchange(false)) {
    std::fill(samples.begin(), samples.begin() + std::min<std::size_t>(160, samples.size()), 20000);
    std::lock_guard lock(feed->mutex);
    feed->written.push_back(steady_clock::now());
  }
  pa_stream_write(stream, samples.data(), samples.size() * 2, nullptr, 0, PA_SEEK_RELATIVE);
}

}  // namespace

int main() {
  auto backend = std::make_shared<audio::CaptureBackend>();
  backend->endpoints = std::make_shared<platform::linux_impl::PulseEndpoints>(
      std::make_shared<platform::linux_impl::PulseConnection>("Mirel bench"));
  backend->streams = std::make_shared<platform::linux_impl::PulseCaptureStreams>();
  backend->clock = platform::shared_steady_clock();

  std::mutex mutex;
  std::vector<steady_clock::time_point> heard;
  bool in_click = false;
  audio::EventSink sink([&](const Json& event) {
    if (event["kind"] != "frame") return;
    const bool loud = event["rms"].get<float>() > 0.05f;
    std::lock_guard lock(mutex);
    if (loud && !in_click) heard.push_back(steady_clock::now());
    in_click = loud;
  });
  auto started = audio::start_capture_work(backend, audio::CaptureRequest{}, sink);
  if (!started) {
    std::fprintf(stderr, "capture did not start: %s\n", started.error().c_str());
    return 1;
  }

  auto pulse = PulseContext::connect("Mirel bench feed");
  if (!pulse) {
    std::fprintf(stderr, "no server: %s\n", pulse.error().c_str());
    return 1;
  }
  Feed feed;
  feed.pulse = pulse->get();
  {
    PulseContext::Lock lock(**pulse);
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 16000, 1};
    feed.stream = pa_stream_new((*pulse)->context(), "click", &spec, nullptr);
    pa_stream_set_write_callback(feed.stream, on_write, &feed);
    pa_buffer_attr attr;
    std::memset(&attr, 0xFF, sizeof attr);
    attr.tlength = 320;  // 10 ms
    attr.minreq = 160;
    attr.prebuf = 0;
    pa_stream_connect_playback(feed.stream, "mic_feed", &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
  }
  std::this_thread::sleep_for(seconds(3));  // the null devices start delivering
  {
    std::lock_guard lock(mutex);
    heard.clear();
  }
  {
    std::lock_guard lock(feed.mutex);
    feed.written.clear();
  }
  for (int i = 0; i < kClicks; ++i) {
    feed.click_due = true;
    std::this_thread::sleep_for(milliseconds(500));
  }

  std::vector<double> latencies;
  {
    std::lock_guard a(mutex);
    std::lock_guard b(feed.mutex);
    // Each click heard belongs to the last click written before it (clicks are 500 ms apart).
    for (const auto& at : heard) {
      auto after = std::upper_bound(feed.written.begin(), feed.written.end(), at);
      if (after != feed.written.begin()) latencies.push_back(duration<double, std::milli>(at - *(after - 1)).count());
    }
    std::printf("clicks written %zu, heard %zu\n", feed.written.size(), heard.size());
  }
  {
    PulseContext::Lock lock(**pulse);
    pa_stream_disconnect(feed.stream);
    pa_stream_unref(feed.stream);
  }
  started->stop.send();
  if (latencies.empty()) return 1;
  std::sort(latencies.begin(), latencies.end());
  std::printf("write-to-frame latency: median %.1f ms, p90 %.1f ms, min %.1f ms, max %.1f ms (goal: median <= 70 ms)\n",
              latencies[latencies.size() / 2], latencies[latencies.size() * 9 / 10], latencies.front(),
              latencies.back());
  return 0;
}
