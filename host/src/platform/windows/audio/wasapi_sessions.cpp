/*
 * Reports audio sessions and peak levels across all active output endpoints. active_outputs fails
 * the call if the enumerator, the collection or its count cannot be read. for_each_session then
 * visits each session on each device that has a nonzero process id, skipping any step that fails.
 * list records each session's pid and whether it is active. peaks also records one peak per output
 * endpoint from that endpoint's meter, plus one peak per session. A process with sessions on
 * several outputs appears once per session.
 */
#include "platform/windows/audio/wasapi_sessions.h"

#include <audiopolicy.h>
#include <mmdeviceapi.h>

#include <functional>

#include "platform/windows/audio/audio_meter.h"
#include "platform/windows/audio/mm_devices.h"
#include "platform/windows/base/com.h"
#include "platform/windows/base/hresult_text.h"

namespace mirel::platform::windows {
namespace {

// Calls `visit` with the session control and process id of every session of `device` whose
// process id is not 0 (system sounds). A failing step skips that endpoint or session.
void for_each_session(IMMDevice& device, const std::function<void(IAudioSessionControl2&, DWORD)>& visit) {
  // A device whose session manager cannot be activated contributes no sessions.
  ComPtr<IAudioSessionManager2> manager;
  if (FAILED(device.Activate(__uuidof(IAudioSessionManager2), CLSCTX_ALL, nullptr, manager.put_void())) || !manager)
    return;
  ComPtr<IAudioSessionEnumerator> sessions;
  if (FAILED(manager->GetSessionEnumerator(sessions.put())) || !sessions) return;
  // GetCount reports an int, so the loop index is an int to match.
  int count = 0;
  if (FAILED(sessions->GetCount(&count))) return;
  for (int index = 0; index < count; ++index) {
    ComPtr<IAudioSessionControl> control;
    if (FAILED(sessions->GetSession(index, control.put())) || !control) continue;
    // The extended control is needed for the process id; a session without it is skipped.
    auto extended = control.query<IAudioSessionControl2>();
    if (!extended) continue;
    DWORD pid = 0;
    // A failed lookup or pid 0 skips the session, which drops the system-sounds session.
    if (FAILED(extended->GetProcessId(&pid)) || pid == 0) continue;
    visit(*extended, pid);
  }
}

// The active outputs, counted. Failures fail the whole call.
struct Outputs {
  // Counted once up front, so both callers loop over the same number of items.
  ComPtr<IMMDeviceCollection> collection;
  UINT count = 0;
};

Result<Outputs> active_outputs() {
  auto enumerator = create_device_enumerator();
  if (!enumerator) return fail(enumerator.error());
  auto collection = active_endpoints(**enumerator, eRender);
  if (!collection) return fail(collection.error());
  Outputs outputs;
  // Unlike the per-device steps, a failed count here fails the whole call.
  if (const HRESULT hr = (*collection)->GetCount(&outputs.count); FAILED(hr)) return fail(hresult_text(hr));
  outputs.collection = std::move(*collection);
  return outputs;
}

// A failed read reports silence (0) rather than an error.
float read_peak(IAudioMeterInformation& meter) {
  float peak = 0;
  if (FAILED(meter.GetPeakValue(&peak))) return 0;
  return peak;
}

}  // namespace

Result<std::vector<AudioSession>> WasapiSessions::list() {
  ComApartment apartment;
  auto outputs = active_outputs();
  if (!outputs) return fail(outputs.error());
  std::vector<AudioSession> found;
  for (UINT index = 0; index < outputs->count; ++index) {
    ComPtr<IMMDevice> device;
    if (FAILED(outputs->collection->Item(index, device.put())) || !device) continue;
    for_each_session(*device, [&](IAudioSessionControl2& session, DWORD pid) {
      AudioSessionState state = AudioSessionStateInactive;
      // A state that cannot be read counts as inactive, and the session is still listed.
      const bool active = SUCCEEDED(session.GetState(&state)) && state == AudioSessionStateActive;
      found.push_back({static_cast<std::uint32_t>(pid), active});
    });
  }
  return found;
}

Result<PeakSnapshot> WasapiSessions::peaks() {
  ComApartment apartment;
  auto outputs = active_outputs();
  if (!outputs) return fail(outputs.error());
  PeakSnapshot snapshot;
  for (UINT index = 0; index < outputs->count; ++index) {
    ComPtr<IMMDevice> device;
    if (FAILED(outputs->collection->Item(index, device.put())) || !device) continue;
    // The id is looked up first, because an output is listed only when both its id and its meter
    // are available.
    auto id = endpoint_id(*device);
    ComPtr<IAudioMeterInformation> meter;
    // An output without an id or a meter is left out of outputs, but its sessions are still
    // visited below.
    if (id && SUCCEEDED(device->Activate(__uuidof(IAudioMeterInformation), CLSCTX_ALL, nullptr, meter.put_void())) &&
        meter)
      snapshot.outputs.push_back({std::move(*id), read_peak(*meter)});
    for_each_session(*device, [&](IAudioSessionControl2& session, DWORD pid) {
      ComPtr<IAudioMeterInformation> session_meter;
      float peak = 0;
      // The session meter is obtained by querying the session control; if that fails, the session
      // is recorded with peak 0.
      if (SUCCEEDED(session.QueryInterface(__uuidof(IAudioMeterInformation), session_meter.put_void())) &&
          session_meter)
        peak = read_peak(*session_meter);
      // Pushed for every visited session, so sessions always has one entry per session, whether or
      // not it has a meter.
      snapshot.sessions.push_back({static_cast<std::uint32_t>(pid), peak});
    });
  }
  return snapshot;
}

}  // namespace mirel::platform::windows
