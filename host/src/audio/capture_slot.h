#pragma once

#include <cstdint>
#include <optional>

#include "audio/capture_state.h"
#include "common/result.h"

namespace mirel::audio {

inline constexpr const char* kUpdatingText = "Mirel is restarting to finish an update.";
inline constexpr const char* kStoppedBeforeStartText = "Audio capture was stopped before it started.";

// A start_capture claims the slot: refused while an update installs; a running capture is told
// to stop (nothing waits for it); a pending start loses its claim.
Result<void> claim_slot(CaptureState& state, std::uint64_t capture_id);

// The start work failed: give the slot back if it still belongs to this start.
void release_claim(CaptureState& state, std::uint64_t capture_id);

// The start work succeeded. If the claim was taken over meanwhile, the new capture is stopped
// and the start fails; otherwise the slot holds the running capture.
Result<void> commit_claim(CaptureState& state, std::uint64_t capture_id, StopSender stop);

// stop_capture: clears the slot for a matching or absent id. Never waits for threads.
void stop_slot(CaptureState& state, std::optional<std::uint64_t> capture_id);

}  // namespace mirel::audio
