/*
 * Helpers shared by the WASAPI tests: an endpoint lookup by friendly name, a tone renderer on its
 * own thread and COM apartment, and a runner for Unix shell scripts started from Wine that passes
 * output back through files under /tmp. PulseAudio null-sink loading is built on that runner. The
 * tone constructor blocks until its thread reports whether playback started, so a test can check
 * error() at once, and the destructor stops and joins that thread.
 */
#include "wasapi_test_support.h"

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "app/windows/windows_backends.h"
#include "platform/windows/audio/mm_devices.h"
#include "platform/windows/audio/wasapi_endpoints.h"
#include "platform/windows/base/com.h"
#include "platform/windows/base/hresult_text.h"
#include "platform/windows/base/wide_text.h"

namespace mirel::test {

using platform::windows::ComApartment;
using platform::windows::ComPtr;
using platform::windows::hresult_text;

std::optional<platform::AudioEndpoint> endpoint_named(platform::AudioDirection direction, const std::string& name) {
  auto listed = platform::windows::WasapiEndpoints().list(direction);
  if (listed)
    for (auto& endpoint : *listed)
      if (endpoint.name == name) return endpoint;
  return std::nullopt;
}

TonePlayer::TonePlayer(std::string output, double hertz, double amplitude) {
  std::promise<std::string> started;
  auto result = started.get_future();
  thread_ = std::thread(&TonePlayer::run, this, std::move(output), hertz, amplitude, std::move(started));
  // Blocks until run sets the promise; every return in run before the play loop sets it, with an
  // empty string only once the stream has started.
  error_ = result.get();
}

TonePlayer::~TonePlayer() {
  // The play loop checks stop_ on each pass, so the join waits for at most one pass.
  stop_ = true;
  thread_.join();
}

void TonePlayer::run(std::string output, double hertz, double amplitude, std::promise<std::string> started) {
  // COM is set up on this thread because the client is created and used only here.
  ComApartment apartment;
  auto endpoint = endpoint_named(platform::AudioDirection::Output, output);
  if (!endpoint) return started.set_value("no output named " + output);
  auto enumerator = platform::windows::create_device_enumerator();
  if (!enumerator) return started.set_value(enumerator.error());
  auto device = platform::windows::endpoint_by_id(**enumerator, endpoint->id);
  if (!device) return started.set_value(device.error());
  ComPtr<IAudioClient> client;
  HRESULT hr = (*device)->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, client.put_void());
  if (FAILED(hr)) return started.set_value(hresult_text(hr));
  // 16 kHz mono 16-bit PCM: block align 2, 32000 bytes a second; AUTOCONVERTPCM lets the shared
  // engine convert it to its mix format.
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 16000, 32000, 2, 16, 0};
  // The duration is in 100-ns units, so 2,000,000 asks for a 200 ms buffer.
  hr = client->Initialize(AUDCLNT_SHAREMODE_SHARED,
                          AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY, 2'000'000, 0,
                          &format, nullptr);
  if (FAILED(hr)) return started.set_value(hresult_text(hr));
  UINT32 buffer_frames = 0;
  ComPtr<IAudioRenderClient> render;
  if (FAILED(hr = client->GetBufferSize(&buffer_frames)) ||
      FAILED(hr = client->GetService(__uuidof(IAudioRenderClient), render.put_void())))
    return started.set_value(hresult_text(hr));

  std::uint64_t position = 0;
  auto fill = [&]() -> HRESULT {
    UINT32 padding = 0;
    if (const HRESULT failed = client->GetCurrentPadding(&padding); FAILED(failed)) return failed;
    // Room left is the buffer size less the frames still queued; zero means full, and nothing is
    // written this pass.
    const UINT32 frames = buffer_frames - padding;
    if (frames == 0) return S_OK;
    BYTE* data = nullptr;
    if (const HRESULT failed = render->GetBuffer(frames, &data); FAILED(failed)) return failed;
    auto* samples = reinterpret_cast<std::int16_t*>(data);
    // position carries across fills, so the sine goes on without a jump; sample n is amplitude
    // times sin(2 pi hertz n / 16000), so at 440 Hz a cycle is about 36.4 samples.
    for (UINT32 i = 0; i < frames; ++i, ++position)
      samples[i] = static_cast<std::int16_t>(
          std::lround(amplitude * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(position) / 16000.0)));
    return render->ReleaseBuffer(frames, 0);
  };
  // Filled once before Start, so the stream has samples queued when it starts.
  if (FAILED(hr = fill()) || FAILED(hr = client->Start())) return started.set_value(hresult_text(hr));
  started.set_value("");
  // A sink that goes away ends the tone; the player stays until it is dropped.
  while (!stop_ && SUCCEEDED(fill())) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  client->Stop();
}

std::optional<std::string> unix_shell(const std::string& script) {
  // The process ID plus a counter gives each call its own file names, so one script never reads
  // another's output.
  static std::atomic<int> serial{0};
  const std::string base =
      "/tmp/mirel-wine-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  // The script's output and then its exit status land in files both sides can see (Z: is /).
  const std::string command = "Z:\\bin\\sh -c \"(" + script + ") > " + base + ".out; echo $? > " + base + ".tmp; mv " +
                              base + ".tmp " + base + ".status\"";
  std::wstring line = platform::windows::widen(command);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // With no application name, the first token of the command line, a Z: path, picks the program.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return std::nullopt;
  platform::windows::UniqueHandle process_handle(process.hProcess), thread_handle(process.hThread);
  // Maps a Unix path such as /tmp/x onto Z:\tmp\x, the same file seen through Wine's Z: drive.
  auto windows_path = [](std::string unix_path) {
    for (auto& c : unix_path)
      if (c == '/') c = '\\';
    return "Z:" + unix_path;
  };
  // Polls until kPatience runs out; a script still running then counts as a failure, and its files
  // stay.
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream status(windows_path(base + ".status"));
    int code = -1;
    // The status file appears only through mv after the script has ended, so a number read here
    // means both files are complete.
    if (status >> code) {
      std::ifstream out(windows_path(base + ".out"));
      std::stringstream text;
      text << out.rdbuf();
      out.close();
      status.close();
      // Both files are removed once read, so the /tmp names do not pile up over a run.
      std::remove(windows_path(base + ".status").c_str());
      std::remove(windows_path(base + ".out").c_str());
      // A nonzero exit gives nullopt even though its output was read.
      if (code != 0) return std::nullopt;
      return text.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

// Only whether the script exited 0 counts; its output is dropped.
bool SpareSink::load() {
  return unix_shell(std::string("pactl load-module module-null-sink sink_name=") + kName +
                    " sink_properties=device.description=" + kDescription)
      .has_value();
}

// grep on the sink's name finds its line in the short module list, and cut -f1 takes the first
// tab-separated field, the module index that unload-module takes.
bool SpareSink::unload() {
  // The module that owns the sink, by its name in the short module list.
  return unix_shell(std::string("pactl unload-module $(pactl list short modules | grep sink_name=") + kName +
                    " | cut -f1)")
      .has_value();
}

std::shared_ptr<const audio::CaptureBackend> capture_backend_under_test() { return app::windows_capture_backend(); }

}  // namespace mirel::test
