/*
 * Turns audio events into the JSON messages the page receives: frames carry Base64 PCM and an RMS
 * level, statuses a state name and a device. EventSink wraps a send callback and swallows any
 * exception raised while building or sending a message.
 */
#include "audio/audio_event.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/base64.h"

namespace mirel::audio {

const char* status_state_name(StatusState state) {
  switch (state) {
    case StatusState::Active:
      return "active";
    case StatusState::Fallback:
      return "fallback";
    case StatusState::Lost:
      return "lost";
    case StatusState::Switched:
      return "switched";
    case StatusState::Restored:
      return "restored";
  }
  // Reached only for a value outside the five enumerators; it reads as "lost".
  return "lost";
}

float frame_rms(std::span<const std::int16_t> samples) {
  float sum = 0.0f;
  for (std::int16_t s : samples) {
    // Dividing by 32768 maps -32768 to exactly -1.0, so a frame of nothing but -32768 has an rms
    // of 1.0.
    const float x = static_cast<float>(s) / 32768.0f;
    sum += x * x;
  }
  // For an empty span the sum is 0 and the divisor 1, so the level is 0 rather than 0/0.
  const float n = samples.empty() ? 1.0f : static_cast<float>(samples.size());
  return std::sqrt(sum / n);
}

std::string encode_pcm(std::span<const std::int16_t> samples) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(samples.size() * 2);
  for (std::int16_t s : samples) {
    // The cast to uint16 keeps the two's-complement bits; the low byte goes first, so -2 (0xFFFE)
    // becomes FE FF.
    const auto u = static_cast<std::uint16_t>(s);
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return base64(bytes);
}

Json audio_event_json(const AudioEvent& event) {
  struct Visitor {
    Json operator()(const FrameEvent& e) const {
      Json j;
      j["kind"] = "frame";
      j["channel"] = e.channel;
      j["pcm"] = encode_pcm(e.samples);
      j["rms"] = float_json(frame_rms(e.samples));
      return j;
    }
    Json operator()(const StatusEvent& e) const {
      Json j;
      j["kind"] = "status";
      j["channel"] = e.channel;
      j["state"] = status_state_name(e.state);
      j["device"] = e.device;
      return j;
    }
    Json operator()(const ErrorEvent& e) const {
      Json j;
      j["kind"] = "error";
      j["channel"] = e.channel;
      j["message"] = e.message;
      return j;
    }
  };
  return std::visit(Visitor{}, event);
}

void EventSink::send(const AudioEvent& event) const noexcept {
  // A default-constructed sink has no callback and drops every event.
  if (!send_) return;
  try {
    send_(audio_event_json(event));
  } catch (...) {
    // Capture goes on whether or not the page got this one.
  }
}

}  // namespace mirel::audio
