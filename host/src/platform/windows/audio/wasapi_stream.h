#pragma once

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <memory>

#include "platform/audio.h"
#include "platform/windows/audio/endpoint_watch.h"
#include "platform/windows/base/com.h"

namespace mirel::platform::windows {

// What a capture stream is opened on. The apartment comes first: it must outlive every object.
struct StreamSource {
  std::unique_ptr<ComApartment> apartment;
  ComPtr<IMMDevice> device;  // empty for application audio (no endpoint)
  ComPtr<IAudioClient> client;
  bool loopback = false;
  // Endpoint streams only: the endpoint notifications and the padding query that tell a removed
  // device apart from a quiet one.
  ComPtr<IMMDeviceEnumerator> enumerator;
  std::string endpoint_id;
};

// Initialises the client as a shared-mode event-driven stream of 16 kHz mono s16 that the audio
// engine converts to (AUTOCONVERTPCM, SRC_DEFAULT_QUALITY; LOOPBACK for loopback), 100 ms buffer,
// and starts it. Error: hresult_text of the failing step.
Result<std::unique_ptr<AudioStream>> start_capture_stream(StreamSource source);

}  // namespace mirel::platform::windows
