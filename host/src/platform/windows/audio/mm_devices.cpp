/*
 * Thin wrappers over the MMDevice API that turn HRESULTs into Result errors via hresult_text. Each
 * one checks the call's HRESULT and then also rejects a null out-pointer, reporting it as
 * E_POINTER. Wide strings from COM are converted to UTF-8, and COM-allocated text is owned by
 * CoTaskString. The exception is friendly_name, which never fails and falls back to a fixed text.
 */
#include "platform/windows/audio/mm_devices.h"

#include <propvarutil.h>

#include "platform/windows/base/hresult_text.h"
#include "platform/windows/base/wide_text.h"

namespace mirel::platform::windows {

namespace {
// The fallback name returned by every failed step of friendly_name.
constexpr const char* kUnknownDevice = "Unknown device";
// PKEY_Device_FriendlyName, defined here: the toolchain's import libraries do not carry it.
constexpr PROPERTYKEY kFriendlyName{{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};
}  // namespace

// CLSCTX_ALL lets COM choose an in-process or out-of-process server.
Result<ComPtr<IMMDeviceEnumerator>> create_device_enumerator() {
  ComPtr<IMMDeviceEnumerator> enumerator;
  const HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                      enumerator.put_void());
  if (FAILED(hr)) return fail(hresult_text(hr));
  // A success code with a null object is still treated as a failure, so callers can always
  // dereference the result.
  if (!enumerator) return fail(hresult_text(E_POINTER));
  return enumerator;
}

// Input maps to eCapture; every other direction maps to eRender.
EDataFlow data_flow(AudioDirection direction) { return direction == AudioDirection::Input ? eCapture : eRender; }

Result<std::string> endpoint_id(IMMDevice& device) {
  // CoTaskString frees the COM-allocated id string on every return path.
  CoTaskString id;
  const HRESULT hr = device.GetId(id.put());
  if (FAILED(hr)) return fail(hresult_text(hr));
  if (!id.get()) return fail(hresult_text(E_POINTER));
  return narrow(id.get());
}

std::string friendly_name(IMMDevice& device) {
  ComPtr<IPropertyStore> store;
  // A missing property store, value or conversion returns the fallback name instead of an error,
  // so a device is always listed with some name.
  if (FAILED(device.OpenPropertyStore(STGM_READ, store.put())) || !store) return kUnknownDevice;
  PropVariant value;
  if (FAILED(store->GetValue(kFriendlyName, value.put()))) return kUnknownDevice;
  CoTaskString text;
  // PropVariantToStringAlloc converts whatever type the value holds into newly allocated text,
  // which text then owns.
  if (FAILED(PropVariantToStringAlloc(value.get(), text.put())) || !text.get()) return kUnknownDevice;
  return narrow(text.get());
}

// Failures from GetDefaultAudioEndpoint, including the case where no default exists, come back as
// errors that some callers treat as no default.
Result<std::string> default_endpoint_id(IMMDeviceEnumerator& enumerator, EDataFlow flow, ERole role) {
  ComPtr<IMMDevice> device;
  const HRESULT hr = enumerator.GetDefaultAudioEndpoint(flow, role, device.put());
  if (FAILED(hr)) return fail(hresult_text(hr));
  if (!device) return fail(hresult_text(E_POINTER));
  return endpoint_id(*device.get());
}

// The id is widened before lookup; an unknown id fails with GetDevice's HRESULT.
Result<ComPtr<IMMDevice>> endpoint_by_id(IMMDeviceEnumerator& enumerator, const std::string& id) {
  ComPtr<IMMDevice> device;
  const HRESULT hr = enumerator.GetDevice(widen(id).c_str(), device.put());
  if (FAILED(hr)) return fail(hresult_text(hr));
  if (!device) return fail(hresult_text(E_POINTER));
  return device;
}

// Only endpoints in the active state are listed; disabled, absent and unplugged ones are left out.
Result<ComPtr<IMMDeviceCollection>> active_endpoints(IMMDeviceEnumerator& enumerator, EDataFlow flow) {
  ComPtr<IMMDeviceCollection> collection;
  const HRESULT hr = enumerator.EnumAudioEndpoints(flow, DEVICE_STATE_ACTIVE, collection.put());
  if (FAILED(hr)) return fail(hresult_text(hr));
  if (!collection) return fail(hresult_text(E_POINTER));
  return collection;
}

}  // namespace mirel::platform::windows
