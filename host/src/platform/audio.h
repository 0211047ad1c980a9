#pragma once

// Audio devices, streams and sessions.
//
// Who implements what:
// - `AudioEndpoints` and `AudioSessions` (what the device and app pickers list, and their peak
//   meters): the catalog. Linux: `linux/pulse_endpoints.*`, `linux/pulse_sessions.*`,
//   `linux/pulse_levels.*` on the shared `linux/pulse_context.h`; fakes in
//   `fake/fake_audio_endpoints.h` and `fake/fake_audio_sessions.h`.
// - `AudioStreams` and `AudioStream` (capture of 16 kHz mono s16): the capture session. Linux:
//   `linux/pulse_capture*`; the fake stream side in `fake/`.
// - The platform-neutral rules on top (sorting, flags, process roots, names, level aggregation,
//   the capture loop, recovery) live in `audio/` and never include a platform implementation.
//
// Every error text here is an `os_error_text` (common/os_error.h): the system's message and the
// code in parentheses. Callers put their own prefix in front ("Couldn't list audio devices: ").

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"

namespace mirel::platform {

enum class AudioDirection { Input, Output };

// PulseAudio has one default per direction; Linux answers the same id for both roles.
enum class AudioRole { Console, Communications };

// One active endpoint. Inputs never include the monitors of outputs.
struct AudioEndpoint {
  std::string id;                  // stable while the device exists (PulseAudio: the source or sink name)
  std::string name;                // friendly name, "Unknown device" when it cannot be read
  bool is_default = false;         // default of its direction, console role
  bool is_communications = false;  // default of its direction, communications role
};

class AudioEndpoints {
 public:
  virtual ~AudioEndpoints() = default;

  // Active endpoints of one direction in the system's enumeration order (unsorted). Fails when
  // the audio system cannot be reached or the enumeration itself fails; a default that cannot
  // be read just leaves the flags false.
  virtual Result<std::vector<AudioEndpoint>> list(AudioDirection direction) = 0;

  // The id of the default endpoint of a direction for a role. Fails when there is none.
  virtual Result<std::string> default_id(AudioDirection direction, AudioRole role) = 0;
};

// What one `AudioStream::read` did.
struct AudioRead {
  bool signalled = false;   // data became ready before the timeout ran out
  std::size_t packets = 0;  // packets drained, silent ones included
};

// An open capture stream delivering 16 kHz mono signed 16-bit samples (the system converts
// format, rate and channel count). Destroying it stops and releases everything it holds. Used
// from one thread at a time.
class AudioStream {
 public:
  virtual ~AudioStream() = default;

  // Waits up to `timeout` for data, then drains every packet that is ready, appending its
  // samples to `out` (a packet marked silent, or a hole in the data, appends that many zeros).
  // Returns at once when data is already waiting. A failure (device removed, server gone,
  // stream killed) is the `os_error_text` of the cause; the stream is dead afterwards.
  virtual Result<AudioRead> read(std::chrono::milliseconds timeout, std::vector<std::int16_t>& out) = 0;
};

class AudioStreams {
 public:
  virtual ~AudioStreams() = default;

  // Records an input endpoint (a microphone) by id.
  virtual Result<std::unique_ptr<AudioStream>> open_input(const std::string& input_id) = 0;

  // Records everything an output endpoint plays (PulseAudio: `<sink>.monitor`). Delivers no
  // packets while nothing plays; the capture loop inserts the silence.
  virtual Result<std::unique_ptr<AudioStream>> open_loopback(const std::string& output_id) = 0;

  // Records the audio of one application: the process and every descendant of it, mixed. Opens
  // even while the tree plays nothing (no packets then) and follows its streams as they come
  // and go. Texts of failures are those of app capture ("capture was refused: …", …).
  virtual Result<std::unique_ptr<AudioStream>> open_application(std::uint32_t pid) = 0;
};

// One audio session: a process holding audio on an active output.
struct AudioSession {
  std::uint32_t pid = 0;  // never 0 (system sounds are left out)
  bool active = false;    // playing now (PulseAudio: not corked)
};

struct OutputPeak {
  std::string id;
  float peak = 0;
};

struct SessionPeak {
  std::uint32_t pid = 0;
  float peak = 0;
};

// Raw meters; the catalog clamps and aggregates them.
struct PeakSnapshot {
  std::vector<OutputPeak> outputs;    // per active output whose meter could be read, enumeration order
  std::vector<SessionPeak> sessions;  // per session with a non-zero pid; 0 when its meter failed
};

class AudioSessions {
 public:
  virtual ~AudioSessions() = default;

  // Every session of every active output. Fails only when the audio system cannot be reached
  // or the outputs cannot be enumerated; a session or output that fails is skipped.
  virtual Result<std::vector<AudioSession>> list() = 0;

  // Current peak meters (0.0–1.0 nominal). Polled every 200 ms while a picker shows; must be cheap.
  virtual Result<PeakSnapshot> peaks() = 0;
};

}  // namespace mirel::platform
