/*
 * Gathers every event a capture sends into one mutex-guarded list and answers tests with copies of
 * it. The list lives behind a shared pointer that sink() also captures, so events sent after the
 * log is gone still land safely. events() copies the list under the lock, and statuses() and
 * frames() filter that copy by kind and channel.
 */
#include "capture_event_log.h"

#include <algorithm>
#include <thread>

namespace mirel::test {

audio::EventSink EventLog::sink() {
  // Channel threads may send a little after the stop; the list outlives them.
  return audio::EventSink([shared = shared_](const Json& event) {
    std::lock_guard lock(shared->mutex);
    shared->events.push_back(event);
  });
}

std::vector<Json> EventLog::events() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->events;
}

std::vector<Json> EventLog::statuses(int channel) const {
  std::vector<Json> out;
  for (const auto& e : events())
    if (e["kind"] == "status" && e["channel"] == channel) out.push_back(e);
  return out;
}

std::vector<Json> EventLog::frames(int channel) const {
  std::vector<Json> out;
  for (const auto& e : events())
    if (e["kind"] == "frame" && e["channel"] == channel) out.push_back(e);
  return out;
}

bool EventLog::wait_until(const std::function<bool(const EventLog&)>& ready, std::chrono::milliseconds limit) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready(*this)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last check after the deadline, so a condition that became true during the final 20 ms
  // sleep still counts as met.
  return ready(*this);
}

float median_rms(const std::vector<Json>& frames) {
  std::vector<float> levels;
  for (const auto& f : frames) levels.push_back(f["rms"].get<float>());
  // With no frames there is no middle value, so the level is reported as 0.
  if (levels.empty()) return 0;
  // nth_element places only the middle value, without a full sort. For an even count it takes the
  // upper of the two middles: {1, 2, 3, 4} gives index 2, value 3.
  std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2), levels.end());
  return levels[levels.size() / 2];
}

}  // namespace mirel::test
