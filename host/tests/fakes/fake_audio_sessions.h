#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace mirel::platform::fake {

// Sessions and meters as a test sets them. Thread-safe.
class FakeAudioSessions final : public AudioSessions {
 public:
  void set_sessions(std::vector<AudioSession> sessions);
  void set_peaks(PeakSnapshot peaks);
  // Makes every call fail with this os_error_text (nullopt: calls work again).
  void set_failure(std::optional<std::string> error);

  Result<std::vector<AudioSession>> list() override;
  Result<PeakSnapshot> peaks() override;

 private:
  std::mutex mutex_;
  std::vector<AudioSession> sessions_;
  PeakSnapshot peaks_;
  std::optional<std::string> failure_;
};

}  // namespace mirel::platform::fake
