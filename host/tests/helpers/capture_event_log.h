#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/audio_event.h"
#include "common/json.h"

namespace mirel::test {

// How long a test waits for what should happen soon. A wait ends as soon as it does, so only a
// slow, loaded machine ever uses the whole of it.
inline constexpr std::chrono::seconds kPatience{20};

// The capture's event channel as a list the test can inspect while the capture runs.
class EventLog {
 public:
  audio::EventSink sink();
  std::vector<Json> events() const;
  std::vector<Json> statuses(int channel) const;
  std::vector<Json> frames(int channel) const;
  // Polls (real time) until `ready` holds for the events or `limit` passes.
  bool wait_until(const std::function<bool(const EventLog&)>& ready, std::chrono::milliseconds limit) const;

 private:
  struct Shared {
    std::mutex mutex;
    std::vector<Json> events;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// The median `rms` of frame events.
float median_rms(const std::vector<Json>& frames);

}  // namespace mirel::test
