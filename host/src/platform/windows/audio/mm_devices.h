#pragma once

#include <mmdeviceapi.h>

#include <string>

#include "common/result.h"
#include "platform/audio.h"
#include "platform/windows/base/com.h"

namespace mirel::platform::windows {

// The device enumerator (CLSID_MMDeviceEnumerator, CLSCTX_ALL). Error: hresult_text.
Result<ComPtr<IMMDeviceEnumerator>> create_device_enumerator();

EDataFlow data_flow(AudioDirection direction);

// The endpoint's id (IMMDevice::GetId), UTF-8. Error: hresult_text.
Result<std::string> endpoint_id(IMMDevice& device);

// PKEY_Device_FriendlyName, or "Unknown device" when it cannot be read.
std::string friendly_name(IMMDevice& device);

// GetDefaultAudioEndpoint, then its id.
Result<std::string> default_endpoint_id(IMMDeviceEnumerator& enumerator, EDataFlow flow, ERole role);

// The endpoint with this id (GetDevice). Error: hresult_text.
Result<ComPtr<IMMDevice>> endpoint_by_id(IMMDeviceEnumerator& enumerator, const std::string& id);

// The active endpoints of a direction. Error: hresult_text of EnumAudioEndpoints.
Result<ComPtr<IMMDeviceCollection>> active_endpoints(IMMDeviceEnumerator& enumerator, EDataFlow flow);

}  // namespace mirel::platform::windows
