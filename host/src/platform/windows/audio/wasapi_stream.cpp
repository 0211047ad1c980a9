/*
 * Opens a WASAPI capture stream and drains it into 16 kHz mono 16-bit samples.
 * start_capture_stream builds a WasapiStream and runs start(), which initialises the client,
 * attaches an auto-reset event, gets the capture service, watches the endpoint when there is one,
 * and starts the client. Each read waits on that event, then takes every packet waiting, writing
 * silent packets as zeros. The stream owns its StreamSource, so the COM objects and the apartment
 * they need stay alive for as long as the stream does.
 */
#include "platform/windows/audio/wasapi_stream.h"

#include <mmreg.h>

#include <cstring>
#include <optional>

#include "platform/windows/base/hresult_text.h"

namespace mirel::platform::windows {
namespace {

constexpr REFERENCE_TIME kBufferDuration = 1'000'000;  // 100 ms in 100 ns units
constexpr DWORD kStreamFlags =
    AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY | AUDCLNT_STREAMFLAGS_EVENTCALLBACK;

WAVEFORMATEX capture_format() {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  // One channel of 16-bit samples makes 2 bytes per frame, so 16000 frames per second give 32000
  // bytes per second.
  format.nSamplesPerSec = 16000;
  format.nAvgBytesPerSec = 32000;
  format.nBlockAlign = 2;
  format.wBitsPerSample = 16;
  format.cbSize = 0;
  return format;
}

class WasapiStream final : public AudioStream {
 public:
  explicit WasapiStream(StreamSource source) : source_(std::move(source)) {}

  // Stop runs only when start() got as far as Start, so a stream that failed part-way is not
  // stopped.
  ~WasapiStream() override {
    if (started_) source_.client->Stop();  // result ignored: the stream is going away
  }

  Result<void> start() {
    const WAVEFORMATEX format = capture_format();
    const DWORD flags = kStreamFlags | (source_.loopback ? AUDCLNT_STREAMFLAGS_LOOPBACK : 0);
    // WASAPI requires Initialize before SetEventHandle, GetService and Start, so the order below
    // cannot change.
    HRESULT hr = source_.client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, kBufferDuration, 0, &format, nullptr);
    if (FAILED(hr)) return fail(hresult_text(hr));
    event_ = UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!event_) return fail(last_error_text());
    if (FAILED(hr = source_.client->SetEventHandle(event_.get()))) return fail(hresult_text(hr));
    if (FAILED(hr = source_.client->GetService(__uuidof(IAudioCaptureClient), capture_.put_void())))
      return fail(hresult_text(hr));
    if (!capture_) return fail(hresult_text(E_POINTER));
    // Only endpoint streams are watched, and the watch is given the same event handle as the
    // client. The move leaves source_.enumerator empty.
    if (!source_.endpoint_id.empty()) watch_.emplace(std::move(source_.enumerator), source_.endpoint_id, event_.get());
    if (FAILED(hr = source_.client->Start())) return fail(hresult_text(hr));
    // Set only after Start succeeds, because the destructor uses it to decide whether to call
    // Stop.
    started_ = true;
    return {};
  }

  Result<AudioRead> read(std::chrono::milliseconds timeout, std::vector<std::int16_t>& out) override {
    AudioRead result;
    // signalled is false on a timeout as well as on a wait failure. The packets are drained in
    // both cases.
    result.signalled = WaitForSingleObject(event_.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
    if (watch_ && watch_->gone()) return fail(hresult_text(AUDCLNT_E_DEVICE_INVALIDATED));
    for (;;) {
      UINT32 waiting = 0;
      HRESULT hr = capture_->GetNextPacketSize(&waiting);
      if (FAILED(hr)) return fail(hresult_text(hr));
      if (waiting == 0) break;
      BYTE* data = nullptr;
      UINT32 frames = 0;
      DWORD flags = 0;
      hr = capture_->GetBuffer(&data, &frames, &flags, nullptr, nullptr);
      if (FAILED(hr)) return fail(hresult_text(hr));
      // A silent packet, or one with no data, still adds its frame count as zeros, so the sample
      // count follows the stream's timeline.
      if (!(flags & AUDCLNT_BUFFERFLAGS_SILENT) && frames != 0 && data) {
        const auto start = out.size();
        out.resize(start + frames);
        std::memcpy(out.data() + start, data, frames * sizeof(std::int16_t));  // the stream is mono s16
      } else {
        out.insert(out.end(), frames, 0);
      }
      // Each buffer is released with the same frame count it was taken with, before the next
      // GetNextPacketSize.
      capture_->ReleaseBuffer(frames);  // result ignored
      ++result.packets;
    }
    // A quiet endpoint and a removed one both deliver nothing; the padding query tells them apart
    // where the packet calls do not report the loss.
    if (result.packets == 0 && !source_.endpoint_id.empty()) {
      UINT32 padding = 0;
      // Only the HRESULT is used. The padding value itself is ignored.
      if (const HRESULT hr = source_.client->GetCurrentPadding(&padding); FAILED(hr)) return fail(hresult_text(hr));
    }
    return result;
  }

 private:
  // Declared first, so it is destroyed last: capture_ and watch_ are released while the apartment
  // it holds is still initialised.
  StreamSource source_;
  UniqueHandle event_;
  ComPtr<IAudioCaptureClient> capture_;
  std::optional<EndpointWatch> watch_;
  bool started_ = false;
};

}  // namespace

Result<std::unique_ptr<AudioStream>> start_capture_stream(StreamSource source) {
  auto stream = std::make_unique<WasapiStream>(std::move(source));
  // When start fails, the stream is destroyed here unstarted, so its destructor releases the
  // objects without calling Stop.
  if (auto started = stream->start(); !started) return fail(started.error());
  return std::unique_ptr<AudioStream>(std::move(stream));
}

}  // namespace mirel::platform::windows
