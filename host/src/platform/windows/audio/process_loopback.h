#pragma once

#include <audioclient.h>

#include <cstdint>
#include <string>

#include "common/result.h"
#include "platform/windows/base/com.h"

namespace mirel::platform::windows {

// An audio client on the process-loopback virtual device for `pid` and its whole process tree
// (ActivateAudioInterfaceAsync on VAD\Process_Loopback), waiting at most 5 seconds for the
// activation. Errors: "couldn't start app audio capture: …", "activation timed out", "capture
// was refused: …", "no audio client returned", or the hresult_text of the step that failed.
Result<ComPtr<IAudioClient>> activate_process_loopback(std::uint32_t pid);

}  // namespace mirel::platform::windows
