/*
 * Watches one audio endpoint and flags the moment it disappears. EndpointGone is the notification
 * object the system calls from its own threads. When it hears that the watched id was removed or
 * left the active state, it sets an atomic flag and signals its own copy of the stream's wake
 * event. EndpointWatch registers that object with an enumerator, keeps the enumerator alive, and
 * unregisters in its destructor. gone reports false whenever registration did not happen.
 */
#include "platform/windows/audio/endpoint_watch.h"

#include "platform/windows/base/wide_text.h"

namespace mirel::platform::windows {

// If duplication fails, wake_ stays empty, and mark_gone then only sets the flag without waking
// anyone.
EndpointGone::EndpointGone(std::wstring endpoint_id, HANDLE wake) : endpoint_id_(std::move(endpoint_id)) {
  HANDLE copy = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), wake, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
    wake_ = UniqueHandle(copy);
}

HRESULT STDMETHODCALLTYPE EndpointGone::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // Only IUnknown and IMMNotificationClient are offered, both as the same pointer, with one added
  // reference for the caller.
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IMMNotificationClient)) {
    *object = static_cast<IMMNotificationClient*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// Any state other than active counts as gone, for example disabled or unplugged.
HRESULT STDMETHODCALLTYPE EndpointGone::OnDeviceStateChanged(LPCWSTR id, DWORD state) {
  if (state != DEVICE_STATE_ACTIVE) mark_gone(id);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE EndpointGone::OnDeviceRemoved(LPCWSTR id) {
  mark_gone(id);
  return S_OK;
}

void EndpointGone::mark_gone(LPCWSTR id) {
  // Events for other endpoints, or with a null id, are ignored; the comparison is exact on the
  // wide-string id.
  if (!id || endpoint_id_ != id) return;
  // The flag is stored before the event is signaled, so a reader woken by the event already sees
  // gone as true.
  gone_.store(true);
  if (wake_) SetEvent(wake_.get());
}

EndpointWatch::EndpointWatch(ComPtr<IMMDeviceEnumerator> enumerator, const std::string& endpoint_id, HANDLE wake)
    : enumerator_(std::move(enumerator)) {
  if (!enumerator_) return;
  auto client = EndpointGone::make(widen(endpoint_id), wake);
  // client_ is set only when registration succeeds; otherwise the local reference is dropped,
  // which destroys the object.
  if (SUCCEEDED(enumerator_->RegisterEndpointNotificationCallback(client.get()))) client_ = std::move(client);
}

EndpointWatch::~EndpointWatch() {
  // Unregisters only what was registered; enumerator_ is kept as a member so that it is still
  // valid here.
  if (client_) enumerator_->UnregisterEndpointNotificationCallback(client_.get());
}

}  // namespace mirel::platform::windows
