/*
 * Opens an audio client that captures one process and its child processes. A PROPVARIANT blob
 * carrying a hand-laid activation structure goes to ActivateAudioInterfaceAsync on the
 * process-loopback virtual device. A completion handler that the system calls on its own thread
 * signals a manual-reset event. The caller waits up to five seconds for that event, then reads two
 * results: the HRESULT of the query itself and the activation outcome. Only then is the returned
 * object queried for IAudioClient.
 */
#include "platform/windows/audio/process_loopback.h"

#include <mmdeviceapi.h>

#include "platform/windows/audio/com_object.h"
#include "platform/windows/base/hresult_text.h"

namespace mirel::platform::windows {
namespace {

// The structures of audioclientactivationparams.h, which this toolchain's headers lack.
enum ActivationType : std::uint32_t { kActivationTypeDefault = 0, kActivationTypeProcessLoopback = 1 };
// Value 0 includes the target's whole process tree; value 1 excludes it.
enum LoopbackMode : std::uint32_t { kIncludeTargetProcessTree = 0, kExcludeTargetProcessTree = 1 };
// Field order and widths must match the system's layout, because the structure is passed as raw
// bytes.
struct ProcessLoopbackParams {
  std::uint32_t target_process_id;
  std::uint32_t mode;
};
// The type tag comes first and the loopback parameters follow with no padding.
struct ActivationParams {
  std::uint32_t type;
  ProcessLoopbackParams process_loopback;
};
// Three 32-bit fields and no padding; a size change would mean the blob no longer matches what the
// system reads.
static_assert(sizeof(ActivationParams) == 12);

// The virtual device name that selects process loopback instead of a real endpoint.
constexpr const wchar_t* kProcessLoopbackDevice = L"VAD\\Process_Loopback";
// Five seconds; past this the call gives up, even though the operation may still complete later.
constexpr DWORD kActivationLimitMs = 5000;

// Signals its own event when the activation completes. The system calls it on one of its
// threads, so it is agile; the event belongs to the handler and lives as long as any reference
// to it, so a completion after the time limit signals a still-open handle that nobody waits on.
class CompletionHandler final : public ComObject<CompletionHandler, IActivateAudioInterfaceCompletionHandler> {
 public:
  // The free-threaded marshaler is created with the handler as its outer object, so its calls
  // reach this handler; if creation fails, IMarshal is simply not offered.
  CompletionHandler() {
    ComPtr<IUnknown> marshaler;
    if (SUCCEEDED(CoCreateFreeThreadedMarshaler(static_cast<IActivateAudioInterfaceCompletionHandler*>(this),
                                                marshaler.put())))
      marshaler_ = std::move(marshaler);
  }

  // Manual reset and initially unsignaled, so once completion signals it, the event stays signaled
  // for any later wait.
  bool create_event() {
    done_ = UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    return static_cast<bool>(done_);
  }
  // True only when the event was signaled within the limit; a timeout or a failed wait both read
  // as false.
  bool wait(DWORD milliseconds) const { return WaitForSingleObject(done_.get(), milliseconds) == WAIT_OBJECT_0; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IActivateAudioInterfaceCompletionHandler)) {
      *object = static_cast<IActivateAudioInterfaceCompletionHandler*>(this);
    } else if (iid == __uuidof(IAgileObject)) {
      *object = static_cast<IAgileObject*>(&agile_);
    } else if (iid == __uuidof(IMarshal) && marshaler_) {
      // Delegated to the marshaler, which adds its own reference, so this path returns without the
      // AddRef below.
      return marshaler_->QueryInterface(iid, object);
    } else {
      // *object has already been cleared above, so an unsupported interface leaves it null.
      return E_NOINTERFACE;
    }
    // Every pointer handed out here, including the agile marker, counts against the handler's
    // single reference count.
    AddRef();
    return S_OK;
  }

  // The operation argument is ignored; the caller reads the result from its own operation pointer
  // after the wait.
  HRESULT STDMETHODCALLTYPE ActivateCompleted(IActivateAudioInterfaceAsyncOperation*) override {
    if (!SetEvent(done_.get())) return HRESULT_FROM_WIN32(GetLastError());
    return S_OK;
  }

 private:
  // IAgileObject is a marker: its IUnknown is the handler's.
  struct Agile final : IAgileObject {
    // A raw back-pointer is enough, because agile_ is a member and dies with its owner.
    CompletionHandler* owner;
    explicit Agile(CompletionHandler* handler) : owner(handler) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
      return owner->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return owner->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return owner->Release(); }
  };

  // Initialized with this, so the marker forwards every IUnknown call to the enclosing handler.
  Agile agile_{this};
  ComPtr<IUnknown> marshaler_;
  UniqueHandle done_;
};

}  // namespace

Result<ComPtr<IAudioClient>> activate_process_loopback(std::uint32_t pid) {
  auto handler = CompletionHandler::make();
  // Without an event there would be nothing to wait on, so the call fails before starting
  // activation.
  if (!handler->create_event()) return fail(last_error_text());

  // Targets pid and includes its child processes.
  ActivationParams params{kActivationTypeProcessLoopback, {pid, kIncludeTargetProcessTree}};
  PROPVARIANT activation;
  PropVariantInit(&activation);
  activation.vt = VT_BLOB;
  activation.blob.cbSize = sizeof params;
  // Points into the local params, so the PROPVARIANT must not be cleared with PropVariantClear.
  activation.blob.pBlobData = reinterpret_cast<BYTE*>(&params);  // borrowed: never cleared

  ComPtr<IActivateAudioInterfaceAsyncOperation> operation;
  const HRESULT started = ActivateAudioInterfaceAsync(kProcessLoopbackDevice, __uuidof(IAudioClient), &activation,
                                                      handler.get(), operation.put());
  if (FAILED(started)) return fail("couldn't start app audio capture: " + hresult_text(started));
  if (!operation) return fail("couldn't start app audio capture: " + hresult_text(E_POINTER));
  // On timeout the handler stays alive through the system's reference, so a late completion
  // signals a handle that is still open.
  if (!handler->wait(kActivationLimitMs)) return fail(std::string("activation timed out"));

  // Starts as a failure code so that a result left unwritten can never read as success.
  HRESULT activated = E_FAIL;
  ComPtr<IUnknown> activated_object;
  // The first HRESULT reports whether the result could be read; activated reports whether capture
  // itself was allowed.
  if (const HRESULT hr = operation->GetActivateResult(&activated, activated_object.put()); FAILED(hr))
    return fail(hresult_text(hr));
  if (FAILED(activated)) return fail("capture was refused: " + hresult_text(activated));
  if (!activated_object) return fail(std::string("no audio client returned"));
  HRESULT queried = S_OK;
  // The HRESULT of the query is checked separately from the null pointer, so both failure forms
  // are reported.
  auto client = activated_object.query<IAudioClient>(&queried);
  if (FAILED(queried)) return fail(hresult_text(queried));
  if (!client) return fail(hresult_text(E_POINTER));
  return client;
}

}  // namespace mirel::platform::windows
