/*
 * Keeps a peak meter running for each plugged-in sink and for each sink input with a process id on
 * one, and reports their latest peaks on each read. read lists sinks and sink inputs under the
 * shared context's lock, starts missing or broken meters, takes values from the rest and stops
 * those no longer listed. Each meter's read callback, on a loop thread, stores the largest value
 * until take collects it. A self-rescheduling timer clears all meters once reads stop for
 * keep_alive.
 */
#include "platform/linux/audio/pulse_levels.h"

#include <pulse/rtclock.h>

#include <cmath>
#include <mutex>
#include <optional>
#include <set>

#include "platform/linux/audio/pulse_introspect.h"

namespace mirel::platform::linux_impl {

namespace {

using Clock = std::chrono::steady_clock;

// A reading stays valid this long when no newer value came in (two reads in quick succession).
constexpr auto kHoldLast = std::chrono::milliseconds(300);
// With fragsize set to one float, the stream delivers about one value every 40 ms (1000 / 25).
constexpr std::uint32_t kMeterRate = 25;  // values per second

}  // namespace

struct PulseLevels::Meter {
  // A sink input's meter runs on a connection of its own: PipeWire's server sometimes links a
  // sink input's monitor stream opened beside the sinks' meters and never sends it anything,
  // while the same stream on its own connection gets its values.
  std::unique_ptr<PulseContext> own;
  PulseStreamPtr stream;

  ~Meter() {
    if (!own) return;  // the owner holds the shared connection's lock
    PulseContext::Lock lock(*own);
    stream.reset();
  }

  float take(Clock::time_point now) {
    std::lock_guard guard(values_mutex_);
    // Example: if 0.6 arrived since the last take, this returns 0.6 and resets the peak. A take
    // 200 ms later with nothing new still returns 0.6, and one 350 ms later returns 0.
    if (fresh_) {
      last_ = peak_;
      last_at_ = now;
      peak_ = 0;
      fresh_ = false;
      return last_;
    }
    return now - last_at_ < kHoldLast ? last_ : 0.0f;
  }

  static void on_read(pa_stream* stream, size_t, void* self) {
    auto* meter = static_cast<Meter*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
      // A null pointer with a nonzero size is a gap in the stream; it is dropped without being
      // read.
      if (data) {
        const auto* values = static_cast<const float*>(data);
        float peak = 0;
        for (size_t i = 0; i < bytes / sizeof(float); ++i) peak = std::max(peak, std::fabs(values[i]));
        std::lock_guard guard(meter->values_mutex_);
        meter->peak_ = std::max(meter->peak_, peak);
        meter->fresh_ = true;
      }
      pa_stream_drop(stream);
    }
  }

  // Records peaks of `source`, or of one sink input (`monitor_of`) playing to it.
  static std::unique_ptr<Meter> start(const PulseContext& pulse, const std::string& source,
                                      std::uint32_t monitor_of = PA_INVALID_INDEX) {
    auto meter = std::make_unique<Meter>();
    const PulseContext* context = &pulse;
    // This lock is held while the stream is set up on the meter's own connection. Declared after
    // `meter`, it is released before `meter` is destroyed on an early return, and that destructor
    // takes the same lock again.
    std::optional<PulseContext::Lock> own_lock;
    if (monitor_of != PA_INVALID_INDEX) {
      // The server the shared connection reached, not whatever the default is now.
      const char* server = pa_context_get_server(pulse.context());
      // The server string is copied before the call, and the copy lives until connect returns.
      auto own = PulseContext::connect("Mirel level meter", server ? std::string(server).c_str() : nullptr);
      if (!own) return nullptr;
      meter->own = std::move(*own);
      context = meter->own.get();
      own_lock.emplace(*context);
    }
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, kMeterRate, 1};
    meter->stream.reset(pa_stream_new(context->context(), "Mirel level meter", &spec, nullptr));
    if (!meter->stream) return nullptr;
    // This makes the record stream on the sink's monitor source follow only the one sink input.
    if (monitor_of != PA_INVALID_INDEX && pa_stream_set_monitor_stream(meter->stream.get(), monitor_of) < 0)
      return nullptr;
    pa_stream_set_read_callback(meter->stream.get(), &Meter::on_read, meter.get());
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = sizeof(float);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_DONT_MOVE | PA_STREAM_PEAK_DETECT |
                                                      PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
    if (pa_stream_connect_record(meter->stream.get(), source.c_str(), &attr, flags) < 0) return nullptr;
    return meter;
  }

  bool broken() const {
    // The own connection's lock is taken here; a meter on the shared connection is checked under
    // the lock that read already holds.
    std::optional<PulseContext::Lock> own_lock;
    if (own) own_lock.emplace(*own);
    const auto state = pa_stream_get_state(stream.get());
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
  }

 private:
  std::mutex values_mutex_;  // a sink input's values arrive on its own connection's thread
  float peak_ = 0;           // largest value since the last take()
  bool fresh_ = false;
  float last_ = 0;
  Clock::time_point last_at_{};
};

PulseLevels::PulseLevels(std::shared_ptr<PulseConnection> connection, std::chrono::milliseconds keep_alive)
    : connection_(std::move(connection)), keep_alive_(keep_alive) {}

PulseLevels::~PulseLevels() {
  std::lock_guard guard(mutex_);
  if (!context_) return;
  PulseContext::Lock lock(*context_);
  stop_all_locked();
}

void PulseLevels::stop_all_locked() {
  meters_.clear();
  if (idle_timer_) {
    // The caller holds context_'s lock, and the timer was made on that loop, so it is freed
    // through that loop's API.
    pa_threaded_mainloop_get_api(context_->loop())->time_free(idle_timer_);
    idle_timer_ = nullptr;
  }
}

void PulseLevels::on_idle_timer(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self) {
  auto* levels = static_cast<PulseLevels*>(self);
  // Runs on the shared loop's thread under its lock. Example: with keep_alive at 5 s and the last
  // read 3 s ago, the timer restarts 2 s ahead; at 5 s or more every meter is cleared and the
  // timer is freed.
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

void PulseLevels::arm_idle_timer_locked() {
  // One timer is enough, because it reschedules itself from last_read_ until it clears the meters.
  if (idle_timer_) return;
  const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(keep_alive_);
  idle_timer_ = pa_context_rttime_new(context_->context(), pa_rtclock_now() + static_cast<pa_usec_t>(wait.count()),
                                      &PulseLevels::on_idle_timer, this);
}

Result<PeakSnapshot> PulseLevels::read() {
  auto connected = connection_->get();
  if (!connected) return fail(connected.error());
  std::lock_guard guard(mutex_);
  // A different shared context means the connection was made again. The old meters and timer are
  // dropped under the old loop's lock, and this shared_ptr keeps the old context alive meanwhile.
  if (context_ != *connected) {
    if (context_) {
      PulseContext::Lock old(*context_);
      stop_all_locked();
    }
    context_ = *connected;
  }
  const PulseContext& pulse = *context_;
  PulseContext::Lock lock(pulse);
  auto sinks = pulse_sinks(pulse);
  if (!sinks) return fail(sinks.error());
  auto inputs = pulse_sink_inputs(pulse);
  if (!inputs) return fail(inputs.error());

  const auto now = Clock::now();
  last_read_ = now;
  std::set<std::string> wanted;
  // Starts (or keeps) the meter under `key`; 0 while it has not delivered.
  auto peak_of = [&](const std::string& key, const std::string& source, std::uint32_t monitor_of) -> float {
    wanted.insert(key);
    auto found = meters_.find(key);
    // A failed or ended stream is replaced by a fresh meter, which reads 0 on this read.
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
    if (sink.unplugged) continue;
    active_sinks[sink.index] = &sink;
    snapshot.outputs.push_back({sink.name, peak_of("sink:" + sink.name, sink.monitor_source, PA_INVALID_INDEX)});
  }
  for (const auto& input : *inputs) {
    auto sink = active_sinks.find(input.sink);
    if (input.pid == 0 || sink == active_sinks.end()) continue;
    // Example: sink input 42 on sink "speakers" gets the key "input:42@speakers". If it moves to
    // another sink, it gets a new key and a new meter.
    const std::string key = "input:" + std::to_string(input.index) + "@" + sink->second->name;
    snapshot.sessions.push_back({input.pid, peak_of(key, sink->second->monitor_source, input.index)});
  }
  // Meters whose sink or sink input is gone, now unplugged or without a process id are stopped
  // here.
  std::erase_if(meters_, [&](const auto& entry) { return !wanted.contains(entry.first); });
  arm_idle_timer_locked();
  return snapshot;
}

std::size_t PulseLevels::running_meters() {
  std::lock_guard guard(mutex_);
  if (!context_) return 0;
  PulseContext::Lock lock(*context_);
  return meters_.size();
}

}  // namespace mirel::platform::linux_impl
