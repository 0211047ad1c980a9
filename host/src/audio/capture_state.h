#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "audio/stop_channel.h"

namespace mirel::audio {

enum class CaptureSlot { Idle, Starting, Running };

// The one capture that may exist at a time. The mutex is held only for short reads and swaps,
// never while waiting for a thread or a device.
struct CaptureState {
  std::mutex mutex;
  CaptureSlot slot = CaptureSlot::Idle;
  std::optional<StopSender> running_stop;  // present exactly while the slot is Running
  std::uint64_t capture_id = 0;            // stale while Idle
  bool updating = false;                   // an update install is in progress

  // True while a capture is starting or running (the tray's quit flow asks this).
  bool busy() {
    std::lock_guard lock(mutex);
    return slot != CaptureSlot::Idle;
  }

  // The updater claims the right to install; refused while a capture is starting or running.
  bool begin_install() {
    std::lock_guard lock(mutex);
    if (slot != CaptureSlot::Idle) return false;
    updating = true;
    return true;
  }

  void end_install() {
    std::lock_guard lock(mutex);
    updating = false;
  }
};

}  // namespace mirel::audio
