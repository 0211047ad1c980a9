/*
 * Opens WASAPI capture streams from three kinds of source. Endpoint sources resolve an id through
 * a fresh device enumerator and activate an IAudioClient on that device. They record the device,
 * the enumerator, the id and whether it is loopback. An application source gets its client from
 * process loopback and sets only the client and the loopback flag. Every path first creates a COM
 * apartment that moves into the StreamSource, and every path ends in start_capture_stream.
 */
#include "platform/windows/audio/wasapi_capture.h"

#include "platform/windows/audio/mm_devices.h"
#include "platform/windows/audio/process_loopback.h"
#include "platform/windows/audio/wasapi_stream.h"
#include "platform/windows/base/hresult_text.h"

namespace mirel::platform::windows {
namespace {

// Shared by input and output-loopback opening; loopback decides which kind of capture is requested
// from the same endpoint lookup.
Result<std::unique_ptr<AudioStream>> open_endpoint(const std::string& id, bool loopback) {
  StreamSource source;
  // The apartment is created first, so COM is initialized on this thread before any COM call
  // below.
  source.apartment = std::make_unique<ComApartment>();
  auto enumerator = create_device_enumerator();
  if (!enumerator) return fail(enumerator.error());
  auto device = endpoint_by_id(**enumerator, id);
  if (!device) return fail(device.error());
  // Writes straight into source.client; any failure returns before the source is handed on.
  const HRESULT hr = (*device)->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, source.client.put_void());
  if (FAILED(hr)) return fail(hresult_text(hr));
  if (!source.client) return fail(hresult_text(E_POINTER));
  source.device = std::move(*device);
  source.loopback = loopback;
  // The enumerator and id are kept with the source, along with the device.
  source.enumerator = std::move(*enumerator);
  source.endpoint_id = id;
  return start_capture_stream(std::move(source));
}

}  // namespace

Result<std::unique_ptr<AudioStream>> WasapiCaptureStreams::open_input(const std::string& input_id) {
  return open_endpoint(input_id, false);
}

Result<std::unique_ptr<AudioStream>> WasapiCaptureStreams::open_loopback(const std::string& output_id) {
  return open_endpoint(output_id, true);
}

// No device, enumerator or endpoint id is set here: the client comes from the process-loopback
// virtual device.
Result<std::unique_ptr<AudioStream>> WasapiCaptureStreams::open_application(std::uint32_t pid) {
  StreamSource source;
  source.apartment = std::make_unique<ComApartment>();
  auto client = activate_process_loopback(pid);
  if (!client) return fail(client.error());
  source.client = std::move(*client);
  // Process capture is always marked as loopback.
  source.loopback = true;
  return start_capture_stream(std::move(source));
}

}  // namespace mirel::platform::windows
