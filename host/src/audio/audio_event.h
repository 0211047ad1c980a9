#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/json.h"

namespace mirel::audio {

// 0 = the user's microphone, 1 = the other party.
inline constexpr int kMicChannel = 0;
inline constexpr int kSystemChannel = 1;

struct FrameEvent {
  int channel = 0;
  std::vector<std::int16_t> samples;  // 800 of them
};

enum class StatusState { Active, Fallback, Lost, Switched, Restored };

struct StatusEvent {
  int channel = 0;
  StatusState state = StatusState::Active;
  std::string device;  // friendly name; empty when no device is known
};

// Defined for the page's sake; no capture path sends it.
struct ErrorEvent {
  int channel = 0;
  std::string message;
};

using AudioEvent = std::variant<FrameEvent, StatusEvent, ErrorEvent>;

const char* status_state_name(StatusState state);

// Level of a frame: sqrt(mean((s / 32768)^2)) in 32-bit float; 0 for no samples.
float frame_rms(std::span<const std::int16_t> samples);

// Samples as little-endian bytes in standard Base64 with padding.
std::string encode_pcm(std::span<const std::int16_t> samples);

// One message of the capture channel, keys in the order the page reads them.
Json audio_event_json(const AudioEvent& event);

// Where a capture's events go. Thread-safe if `send` is; a failed send is ignored.
class EventSink {
 public:
  using Send = std::function<void(const Json&)>;
  EventSink() = default;
  explicit EventSink(Send send) : send_(std::move(send)) {}

  void send(const AudioEvent& event) const noexcept;
  void status(int channel, StatusState state, const std::string& device) const noexcept {
    send(StatusEvent{channel, state, device});
  }

 private:
  Send send_;
};

}  // namespace mirel::audio
