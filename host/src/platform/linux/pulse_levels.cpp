/*
 * Measures audio peak levels for each plugged-in sink and for each application stream playing to
 * one, by keeping one small record stream per target on the shared PulseAudio context. Each read()
 * fetches the current context, stops all meters if the context changed, lists sinks and sink
 * inputs, and for each target either starts a meter or takes its latest peak. Meters no longer
 * wanted are removed. An idle timer on the PulseAudio loop clears every meter once no read has
 * come for keep_alive_, so streams run only while someone polls. Meter state is touched on the
 * loop thread or under PulseContext::Lock.
 */
#include "platform/linux/pulse_levels.h"

#include <pulse/rtclock.h>

#include <cmath>
#include <set>

#include "platform/linux/pulse_introspect.h"

namespace mirel::platform::linux_impl {

namespace {

using Clock = std::chrono::steady_clock;

// A reading stays valid this long when no newer value came in (two reads in quick succession).
constexpr auto kHoldLast = std::chrono::milliseconds(300);
// One mono float per 1/25 s, so each delivered value spans 40 ms.
constexpr std::uint32_t kMeterRate = 25;  // values per second

}  // namespace

// A record stream and the peak it has seen: on_read writes the fields on the loop thread, and
// take() reads them under the context lock.
struct PulseLevels::Meter {
  PulseStreamPtr stream;
  float peak = 0;  // largest value since the last take()
  // Set by on_read once at least one value has arrived since the last take().
  bool fresh = false;
  // The value returned by the last fresh take(), and when it was taken, for the hold in take().
  float last = 0;
  Clock::time_point last_at{};

  // Returns the peak gathered since the previous call and resets it. With no new data it repeats
  // the last value for up to kHoldLast, then returns 0. Example: 0.5 is taken at t; a call at
  // t+200 ms with nothing new returns 0.5, and one at t+350 ms returns 0.
  float take(Clock::time_point now) {
    if (fresh) {
      last = peak;
      last_at = now;
      peak = 0;
      fresh = false;
      return last;
    }
    return now - last_at < kHoldLast ? last : 0.0f;
  }

  // Drains every queued fragment and keeps the largest absolute value. A peek with null data is a
  // hole: it adds nothing, but it must still be dropped for the stream to advance.
  static void on_read(pa_stream* stream, size_t, void* self) {
    auto* meter = static_cast<Meter*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
      if (data) {
        const auto* values = static_cast<const float*>(data);
        for (size_t i = 0; i < bytes / sizeof(float); ++i) meter->peak = std::max(meter->peak, std::fabs(values[i]));
        meter->fresh = true;
      }
      pa_stream_drop(stream);
    }
  }

  // Records peaks of `source`, or of one sink input (`monitor_of`) playing to it.
  static std::unique_ptr<Meter> start(const PulseContext& pulse, const std::string& source,
                                      std::uint32_t monitor_of = PA_INVALID_INDEX) {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, kMeterRate, 1};
    auto meter = std::make_unique<Meter>();
    meter->stream.reset(pa_stream_new(pulse.context(), "Mirel level meter", &spec, nullptr));
    // A failed setup stores nothing, so read() reports 0 for that key and tries again on its next
    // call.
    if (!meter->stream) return nullptr;
    // With monitor_of set, the stream records only that one sink input instead of the whole
    // source.
    if (monitor_of != PA_INVALID_INDEX && pa_stream_set_monitor_stream(meter->stream.get(), monitor_of) < 0)
      return nullptr;
    pa_stream_set_read_callback(meter->stream.get(), &Meter::on_read, meter.get());
    pa_buffer_attr attr{};
    // A maxlength of -1 leaves the server's default. A fragsize of one float asks for each value
    // as soon as it exists, so readings are not held back by buffering.
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = sizeof(float);
    // DONT_MOVE keeps the meter on its own source, and DONT_INHIBIT_AUTO_SUSPEND lets an idle sink
    // suspend even while it is being metered.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_DONT_MOVE | PA_STREAM_PEAK_DETECT |
                                                      PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
    if (pa_stream_connect_record(meter->stream.get(), source.c_str(), &attr, flags) < 0) return nullptr;
    return meter;
  }

  // A failed or terminated stream never delivers again, so read() replaces it.
  bool broken() const {
    const auto state = pa_stream_get_state(stream.get());
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
  }
};

PulseLevels::PulseLevels(std::shared_ptr<PulseConnection> connection, std::chrono::milliseconds keep_alive)
    : connection_(std::move(connection)), keep_alive_(keep_alive) {}

// Meters are freed under the context lock because their streams are serviced by the loop thread.
// With no context, no meter was ever started.
PulseLevels::~PulseLevels() {
  std::lock_guard guard(mutex_);
  if (!context_) return;
  PulseContext::Lock lock(*context_);
  stop_all_locked();
}

// The caller holds the context lock. The timer is freed together with the meters so that it cannot
// fire for a set that is already stopped.
void PulseLevels::stop_all_locked() {
  meters_.clear();
  if (idle_timer_) {
    pa_threaded_mainloop_get_api(context_->loop())->time_free(idle_timer_);
    idle_timer_ = nullptr;
  }
}

// Runs on the loop thread. If no read came for keep_alive_, it clears the meters and frees the
// timer itself; otherwise it re-arms for the time that is left. Example: keep_alive_ is 5 s and
// the last read was 2 s ago, so the timer fires again in 3 s.
void PulseLevels::on_idle_timer(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self) {
  auto* levels = static_cast<PulseLevels*>(self);
  const auto idle = Clock::now() - levels->last_read_;
  if (idle >= levels->keep_alive_) {
    levels->meters_.clear();
    api->time_free(event);
    levels->idle_timer_ = nullptr;
    return;
  }
  const auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(levels->keep_alive_ - idle);
  pa_context_rttime_restart(levels->context_->context(), event,
                            pa_rtclock_now() + static_cast<pa_usec_t>(remaining.count()));
}

// Keeps a single pending timer. Each firing reschedules itself from last_read_, so later reads
// need not touch it.
void PulseLevels::arm_idle_timer_locked() {
  if (idle_timer_) return;
  const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(keep_alive_);
  idle_timer_ = pa_context_rttime_new(context_->context(), pa_rtclock_now() + static_cast<pa_usec_t>(wait.count()),
                                      &PulseLevels::on_idle_timer, this);
}

Result<PeakSnapshot> PulseLevels::read() {
  auto connected = connection_->get();
  if (!connected) return fail(connected.error());
  std::lock_guard guard(mutex_);
  // A different context means a new connection. The old meters are stopped under the old context's
  // lock before switching.
  if (context_ != *connected) {
    if (context_) {
      PulseContext::Lock old(*context_);
      stop_all_locked();
    }
    context_ = *connected;
  }
  const PulseContext& pulse = *context_;
  PulseContext::Lock lock(pulse);
  // Both lists are fetched on every read, so new devices and streams are picked up and gone ones
  // fall out of wanted.
  auto sinks = pulse_sinks(pulse);
  if (!sinks) return fail(sinks.error());
  auto inputs = pulse_sink_inputs(pulse);
  if (!inputs) return fail(inputs.error());

  const auto now = Clock::now();
  // The idle timer measures keep_alive_ from this stamp.
  last_read_ = now;
  std::set<std::string> wanted;
  // Starts (or keeps) the meter under `key`; 0 while it has not delivered.
  auto peak_of = [&](const std::string& key, const std::string& source, std::uint32_t monitor_of) -> float {
    wanted.insert(key);
    auto found = meters_.find(key);
    // A broken meter is erased and restarted in the same call, so this read reports 0 for it.
    if (found != meters_.end() && found->second->broken()) {
      meters_.erase(found);
      found = meters_.end();
    }
    if (found == meters_.end()) {
      if (auto meter = Meter::start(pulse, source, monitor_of)) meters_.emplace(key, std::move(meter));
      return 0;
    }
    return found->second->take(now);
  };

  PeakSnapshot snapshot;
  std::map<std::uint32_t, const PulseDevice*> active_sinks;
  for (const auto& sink : *sinks) {
    // Unplugged sinks are skipped, and so are the inputs playing to them.
    if (sink.unplugged) continue;
    active_sinks[sink.index] = &sink;
    snapshot.outputs.push_back({sink.name, peak_of("sink:" + sink.name, sink.monitor_source, PA_INVALID_INDEX)});
  }
  for (const auto& input : *inputs) {
    auto sink = active_sinks.find(input.sink);
    if (input.pid == 0 || sink == active_sinks.end()) continue;
    // The key includes the sink name, so an input moved to another sink gets a new meter on that
    // sink's monitor, while the old one is pruned below.
    const std::string key = "input:" + std::to_string(input.index) + "@" + sink->second->name;
    snapshot.sessions.push_back({input.pid, peak_of(key, sink->second->monitor_source, input.index)});
  }
  // Meters for targets missing from this read are stopped.
  std::erase_if(meters_, [&](const auto& entry) { return !wanted.contains(entry.first); });
  arm_idle_timer_locked();
  return snapshot;
}

// 0 until the first read has set a context.
std::size_t PulseLevels::running_meters() {
  std::lock_guard guard(mutex_);
  if (!context_) return 0;
  PulseContext::Lock lock(*context_);
  return meters_.size();
}

}  // namespace mirel::platform::linux_impl
