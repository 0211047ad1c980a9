#include "platform/linux/audio/pulse_capture.h"

#include <chrono>

#include "platform/linux/audio/pulse_capture_app.h"
#include "platform/linux/audio/pulse_capture_stream.h"

namespace mirel::platform::linux_impl {
namespace {

// A running source sends a fragment every 40 ms, silent or not. A stream that looks ready yet
// gets nothing for this long has been cut off from its device (PipeWire can leave a stream
// unlinked after the device was suspended); reporting that reopens it instead of going quiet.
constexpr std::chrono::seconds kStalledAfter{5};

// Whether a source keeps sending while its stream is ready: a microphone does; a sink's monitor
// sends nothing while the sink is idle.
enum class Delivery { Steady, WhenPlaying };

// A record stream on one source with a connection of its own.
class PulseSourceStream final : public AudioStream {
 public:
  static Result<std::unique_ptr<AudioStream>> open(const std::string& server, const std::string& source,
                                                   Delivery delivery) {
    // One limit for the whole open, so a stalled server delays the channel's stop check by at
    // most that much.
    const auto deadline = pulse_deadline();
    auto pulse = PulseContext::connect("Mirel", server.empty() ? nullptr : server.c_str(), deadline);
    if (!pulse) return fail(pulse.error());
    std::unique_ptr<PulseSourceStream> stream(new PulseSourceStream(std::move(*pulse), delivery));
    PulseContext::Lock lock(*stream->pulse_);
    auto record = PulseRecord::connect(*stream->pulse_, source, std::nullopt, stream->wakeup_, deadline);
    if (!record) return fail(record.error());
    stream->record_ = std::move(*record);
    stream->last_data_ = std::chrono::steady_clock::now();
    return std::unique_ptr<AudioStream>(std::move(stream));
  }

  ~PulseSourceStream() override {
    PulseContext::Lock lock(*pulse_);
    record_.reset();
  }

  Result<AudioRead> read(std::chrono::milliseconds timeout, std::vector<std::int16_t>& out) override {
    auto drained = drain(out);
    bool woken = true;
    if (drained && *drained == 0) {
      woken = wakeup_.wait_for(timeout);
      drained = drain(out);
    }
    if (!drained) return fail(drained.error());
    if (stalled(*drained)) return fail("no audio from the device for " + std::to_string(kStalledAfter.count()) + " s");
    return AudioRead{woken && *drained > 0, *drained};
  }

 private:
  PulseSourceStream(std::unique_ptr<PulseContext> pulse, Delivery delivery)
      : pulse_(std::move(pulse)), delivery_(delivery) {}

  bool stalled(std::size_t packets) {
    const auto now = std::chrono::steady_clock::now();
    if (packets > 0) last_data_ = now;
    return delivery_ == Delivery::Steady && now - last_data_ >= kStalledAfter;
  }

  Result<std::size_t> drain(std::vector<std::int16_t>& out) {
    PulseContext::Lock lock(*pulse_);
    return record_->drain(out);
  }

  std::unique_ptr<PulseContext> pulse_;
  Delivery delivery_;
  std::chrono::steady_clock::time_point last_data_;
  PulseWakeup wakeup_;
  std::unique_ptr<PulseRecord> record_;
};

}  // namespace

PulseCaptureStreams::PulseCaptureStreams(std::string server) : server_(std::move(server)) {}

Result<std::unique_ptr<AudioStream>> PulseCaptureStreams::open_input(const std::string& input_id) {
  return PulseSourceStream::open(server_, input_id, Delivery::Steady);
}

Result<std::unique_ptr<AudioStream>> PulseCaptureStreams::open_loopback(const std::string& output_id) {
  return PulseSourceStream::open(server_, output_id + ".monitor", Delivery::WhenPlaying);
}

Result<std::unique_ptr<AudioStream>> PulseCaptureStreams::open_application(std::uint32_t pid) {
  return open_pulse_app_stream(server_, pid);
}

}  // namespace mirel::platform::linux_impl
