#pragma once

#include <mmdeviceapi.h>

#include <atomic>
#include <string>

#include "platform/windows/audio/com_object.h"
#include "platform/windows/base/com.h"

namespace mirel::platform::windows {

// Tells an open stream that its endpoint was removed or left the active state (unplugged,
// disabled), from the system's endpoint notifications, and wakes the stream's reader.
class EndpointGone final : public ComObject<EndpointGone, IMMNotificationClient> {
 public:
  // `wake` is duplicated, so the object never signals a handle its stream has closed.
  EndpointGone(std::wstring endpoint_id, HANDLE wake);

  bool gone() const { return gone_.load(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR id, DWORD state) override;
  HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR id) override;
  HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow, ERole, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

 private:
  void mark_gone(LPCWSTR id);

  const std::wstring endpoint_id_;
  UniqueHandle wake_;
  std::atomic<bool> gone_{false};
};

// The registration of an EndpointGone with an enumerator, undone by the destructor.
class EndpointWatch {
 public:
  // Watches `endpoint_id`; without a registration (the system refused it) `gone` stays false.
  EndpointWatch(ComPtr<IMMDeviceEnumerator> enumerator, const std::string& endpoint_id, HANDLE wake);
  ~EndpointWatch();
  EndpointWatch(const EndpointWatch&) = delete;
  EndpointWatch& operator=(const EndpointWatch&) = delete;

  bool gone() const { return client_ && client_->gone(); }

 private:
  ComPtr<IMMDeviceEnumerator> enumerator_;
  ComPtr<EndpointGone> client_;
};

}  // namespace mirel::platform::windows
