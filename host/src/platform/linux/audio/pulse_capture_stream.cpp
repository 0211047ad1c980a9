#include "platform/linux/audio/pulse_capture_stream.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "common/downmix.h"
#include "common/os_error.h"

namespace mirel::platform::linux_impl {

namespace {
// Fragments of 40 ms keep the server-side buffering under the 100 ms the loop allows while
// waking the capture thread only about once per frame.
constexpr std::uint32_t kFragmentMs = 40;
constexpr int kSuspendGraceMs = 300;

struct LayoutLookup {
  PulseContext* pulse;
  std::optional<std::uint32_t> sink;
  std::optional<pa_channel_map> map;
};

template <class Info>
void keep_channel_map(pa_context*, const Info* info, int eol, void* data) {
  auto* lookup = static_cast<LayoutLookup*>(data);
  if (eol) {
    lookup->pulse->signal();
    return;
  }
  if (pa_channel_map_valid(&info->channel_map)) lookup->map = info->channel_map;
}

void keep_sink(pa_context*, const pa_sink_input_info* info, int eol, void* data) {
  auto* lookup = static_cast<LayoutLookup*>(data);
  if (eol) {
    lookup->pulse->signal();
    return;
  }
  lookup->sink = info->sink;
}

// Under the lock: the channel map of `source` (empty: the default source) or, with
// `sink_input`, of the sink that input plays to (its monitor records in the sink's layout).
// Mono when the lookup fails; connecting then reports what is wrong with the device.
pa_channel_map device_channel_map(PulseContext& pulse, const std::string& source,
                                  std::optional<std::uint32_t> sink_input, PulseDeadline deadline) {
  LayoutLookup lookup{&pulse, std::nullopt, std::nullopt};
  if (sink_input) {
    if (pulse.wait_for(pa_context_get_sink_input_info(pulse.context(), *sink_input, &keep_sink, &lookup), deadline) &&
        lookup.sink) {
      (void)pulse.wait_for(
          pa_context_get_sink_info_by_index(pulse.context(), *lookup.sink, &keep_channel_map<pa_sink_info>, &lookup),
          deadline);
    }
  } else {
    const std::string name = source.empty() ? "@DEFAULT_SOURCE@" : source;
    (void)pulse.wait_for(
        pa_context_get_source_info_by_name(pulse.context(), name.c_str(), &keep_channel_map<pa_source_info>, &lookup),
        deadline);
  }
  if (lookup.map) return *lookup.map;
  pa_channel_map mono;
  pa_channel_map_init_mono(&mono);
  return mono;
}
}  // namespace

std::string suspended_text() { return os_error_text("Device suspended", kCodeDeviceInvalidated); }

Result<std::unique_ptr<PulseRecord>> PulseRecord::connect(PulseContext& pulse, const std::string& source,
                                                          std::optional<std::uint32_t> sink_input, PulseWakeup& wakeup,
                                                          PulseDeadline deadline) {
  std::unique_ptr<PulseRecord> record(new PulseRecord(pulse, wakeup));
  // The device's own layout: no server remixes it (some sum channels into mono at -3 dB).
  const pa_channel_map map = device_channel_map(pulse, source, sink_input, deadline);
  const pa_sample_spec spec{PA_SAMPLE_S16LE, kCaptureRate, map.channels};
  record->channels_ = map.channels;
  record->stream_.reset(pa_stream_new(pulse.context(), "Mirel capture", &spec, &map));
  if (!record->stream_) return fail(pulse.error_text());
  pa_stream* stream = record->stream_.get();
  pa_stream_set_state_callback(stream, &PulseRecord::on_state, record.get());
  pa_stream_set_read_callback(stream, &PulseRecord::on_read, record.get());
  pa_stream_set_suspended_callback(stream, &PulseRecord::on_suspended, record.get());
  if (sink_input && pa_stream_set_monitor_stream(stream, *sink_input) < 0) return fail(pulse.error_text());

  pa_buffer_attr attr;
  std::memset(&attr, 0xFF, sizeof attr);  // server defaults for what does not apply to recording
  attr.fragsize = static_cast<std::uint32_t>(pa_frame_size(&spec)) * kCaptureRate / 1000 * kFragmentMs;
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
  if (pa_stream_connect_record(stream, source.empty() ? nullptr : source.c_str(), &attr, flags) < 0)
    return fail(pulse.error_text());
  for (;;) {
    const auto state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) break;
    if (!PA_STREAM_IS_GOOD(state)) return fail(pulse.error_text());
    if (!pulse.wait_until(deadline)) return fail(PulseContext::timeout_text());
  }
  // A device can be suspended for a moment while the server brings it up for us; only one that
  // stays suspended is refused.
  for (int waited = 0; pa_stream_is_suspended(stream) == 1; waited += 20) {
    if (waited >= kSuspendGraceMs || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) return fail(suspended_text());
    pa_threaded_mainloop_unlock(pulse.loop());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pa_threaded_mainloop_lock(pulse.loop());
  }
  return record;
}

PulseRecord::~PulseRecord() {
  if (stream_) pa_stream_set_suspended_callback(stream_.get(), nullptr, nullptr);
}

void PulseRecord::on_state(pa_stream*, void* self) {
  auto* record = static_cast<PulseRecord*>(self);
  record->pulse_.signal();
  record->wakeup_.notify();
}

void PulseRecord::on_read(pa_stream*, std::size_t, void* self) { static_cast<PulseRecord*>(self)->wakeup_.notify(); }

void PulseRecord::on_suspended(pa_stream*, void* self) { static_cast<PulseRecord*>(self)->wakeup_.notify(); }

std::optional<std::string> PulseRecord::failure() const {
  if (pa_stream_get_state(stream_.get()) != PA_STREAM_READY) return pulse_.error_text();
  // A suspended device delivers nothing; report it instead of going silent.
  if (pa_stream_is_suspended(stream_.get()) == 1) return suspended_text();
  return std::nullopt;
}

Result<std::size_t> PulseRecord::drain(std::vector<std::int16_t>& out) {
  if (auto failed = failure()) return fail(*failed);
  std::size_t packets = 0;
  while (pa_stream_readable_size(stream_.get()) > 0) {
    const void* data = nullptr;
    std::size_t bytes = 0;
    if (pa_stream_peek(stream_.get(), &data, &bytes) < 0) return fail(pulse_.error_text());
    if (bytes == 0) break;
    // Record streams deliver whole frames.
    const std::size_t frames = bytes / (sizeof(std::int16_t) * channels_);
    if (data) {
      append_mono_average(static_cast<const std::int16_t*>(data), frames, channels_, out);
    } else {
      out.insert(out.end(), frames, 0);  // a hole in the stream: silence of that length
    }
    pa_stream_drop(stream_.get());
    ++packets;
  }
  return packets;
}

}  // namespace mirel::platform::linux_impl
