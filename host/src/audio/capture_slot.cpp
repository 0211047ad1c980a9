/*
 * Moves the single capture slot through Idle, Starting and Running under the state mutex. A start
 * claims the slot, then either commits its stop sender or releases the claim, and a stop empties
 * the slot. Stop senders are taken out under the lock and signalled only after it is released. The
 * capture id lets an outdated start or stop see that the slot has moved on.
 */
#include "audio/capture_slot.h"

#include <utility>

namespace mirel::audio {

Result<void> claim_slot(CaptureState& state, std::uint64_t capture_id) {
  std::optional<StopSender> previous;
  {
    std::lock_guard lock(state.mutex);
    if (state.updating) return fail(kUpdatingText);
    state.slot = CaptureSlot::Starting;
    state.capture_id = capture_id;
    previous = std::move(state.running_stop);
    state.running_stop.reset();
  }
  if (previous) previous->send();
  return {};
}

void release_claim(CaptureState& state, std::uint64_t capture_id) {
  std::lock_guard lock(state.mutex);
  if (state.slot == CaptureSlot::Starting && state.capture_id == capture_id) state.slot = CaptureSlot::Idle;
}

Result<void> commit_claim(CaptureState& state, std::uint64_t capture_id, StopSender stop) {
  {
    std::lock_guard lock(state.mutex);
    if (state.slot == CaptureSlot::Starting && state.capture_id == capture_id) {
      state.slot = CaptureSlot::Running;
      state.running_stop.emplace(std::move(stop));
      return {};
    }
  }
  // Reached when a newer claim or a stop took the slot meanwhile; the capture that just started is
  // told to stop so no one is left running it.
  stop.send();
  return fail(kStoppedBeforeStartText);
}

void stop_slot(CaptureState& state, std::optional<std::uint64_t> capture_id) {
  std::optional<StopSender> running;
  {
    std::lock_guard lock(state.mutex);
    if (state.slot == CaptureSlot::Idle) return;
    if (capture_id && *capture_id != state.capture_id) return;
    state.slot = CaptureSlot::Idle;
    running = std::move(state.running_stop);
    state.running_stop.reset();
  }
  if (running) running->send();
}

}  // namespace mirel::audio
