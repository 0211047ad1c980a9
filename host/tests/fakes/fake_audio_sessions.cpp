/*
 * Holds a session list and a peak snapshot set by the test. list and peaks return them, or the
 * failure text while one is set.
 */
#include "fakes/fake_audio_sessions.h"

namespace mirel::platform::fake {

void FakeAudioSessions::set_sessions(std::vector<AudioSession> sessions) {
  std::lock_guard lock(mutex_);
  sessions_ = std::move(sessions);
}

void FakeAudioSessions::set_peaks(PeakSnapshot peaks) {
  std::lock_guard lock(mutex_);
  peaks_ = std::move(peaks);
}

void FakeAudioSessions::set_failure(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(error);
}

Result<std::vector<AudioSession>> FakeAudioSessions::list() {
  std::lock_guard lock(mutex_);
  // The failure is checked first and the stored data is left as is, so it comes back once the
  // failure is cleared.
  if (failure_) return fail(*failure_);
  return sessions_;
}

Result<PeakSnapshot> FakeAudioSessions::peaks() {
  std::lock_guard lock(mutex_);
  if (failure_) return fail(*failure_);
  return peaks_;
}

}  // namespace mirel::platform::fake
