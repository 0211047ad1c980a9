/*
 * Opens PulseAudio capture streams on an input source, on an output's monitor, or for an
 * application's process tree. Input and loopback capture share PulseSourceStream, which holds its
 * own PulseContext and a PulseRecord that signals a PulseWakeup when data arrives. Application
 * capture is handed to open_pulse_app_stream. Every touch of the record happens under the
 * context's lock.
 */
#include "platform/linux/pulse_capture.h"

#include "platform/linux/pulse_capture_app.h"
#include "platform/linux/pulse_capture_stream.h"

namespace mirel::platform::linux_impl {
namespace {

// A record stream on one source with a connection of its own.
class PulseSourceStream final : public AudioStream {
 public:
  static Result<std::unique_ptr<AudioStream>> open(const std::string& server, const std::string& source) {
    // One limit for the whole open, so a stalled server delays the channel's stop check by at
    // most that much.
    const auto deadline = pulse_deadline();
    auto pulse = PulseContext::connect("Mirel", server.empty() ? nullptr : server.c_str(), deadline);
    if (!pulse) return fail(pulse.error());
    // A plain new is used because the constructor is private.
    std::unique_ptr<PulseSourceStream> stream(new PulseSourceStream(std::move(*pulse)));
    PulseContext::Lock lock(*stream->pulse_);
    auto record = PulseRecord::connect(*stream->pulse_, source, std::nullopt, stream->wakeup_, deadline);
    if (!record) return fail(record.error());
    stream->record_ = std::move(*record);
    return std::unique_ptr<AudioStream>(std::move(stream));
  }

  ~PulseSourceStream() override {
    PulseContext::Lock lock(*pulse_);
    // The record is reset under the context lock, before the context itself is destroyed.
    record_.reset();
  }

  Result<AudioRead> read(std::chrono::milliseconds timeout, std::vector<std::int16_t>& out) override {
    // Queued data or an error returns at once. Otherwise read waits up to the timeout on the
    // wakeup and drains once more. It reports true only if the wait was signalled and the second
    // drain brought data.
    if (auto ready = drain(out); !ready || *ready > 0) {
      if (!ready) return fail(ready.error());
      return AudioRead{true, *ready};
    }
    const bool woken = wakeup_.wait_for(timeout);
    auto drained = drain(out);
    if (!drained) return fail(drained.error());
    return AudioRead{woken && *drained > 0, *drained};
  }

 private:
  explicit PulseSourceStream(std::unique_ptr<PulseContext> pulse) : pulse_(std::move(pulse)) {}

  Result<std::size_t> drain(std::vector<std::int16_t>& out) {
    PulseContext::Lock lock(*pulse_);
    return record_->drain(out);
  }

  std::unique_ptr<PulseContext> pulse_;
  PulseWakeup wakeup_;
  std::unique_ptr<PulseRecord> record_;
};

}  // namespace

PulseCaptureStreams::PulseCaptureStreams(std::string server) : server_(std::move(server)) {}

Result<std::unique_ptr<AudioStream>> PulseCaptureStreams::open_input(const std::string& input_id) {
  return PulseSourceStream::open(server_, input_id);
}

Result<std::unique_ptr<AudioStream>> PulseCaptureStreams::open_loopback(const std::string& output_id) {
  // The ".monitor" suffix on the output's name selects that sink's monitor source.
  return PulseSourceStream::open(server_, output_id + ".monitor");
}

Result<std::unique_ptr<AudioStream>> PulseCaptureStreams::open_application(std::uint32_t pid) {
  return open_pulse_app_stream(server_, pid);
}

}  // namespace mirel::platform::linux_impl
