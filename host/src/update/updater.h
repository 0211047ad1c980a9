#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "audio/capture_state.h"
#include "common/json.h"
#include "common/result.h"
#include "platform/crypto.h"
#include "platform/http.h"
#include "platform/installer.h"
#include "update/engine.h"
#include "update/pending_update.h"

namespace mirel::update {

#ifdef _WIN32
inline constexpr const char* kManagedCopyText = "This copy of Mirel is updated by the Microsoft Store.";
#else
inline constexpr const char* kManagedCopyText = "This copy of Mirel is updated by your system's package manager.";
#endif
inline constexpr const char* kAlreadyDownloadingText = "The update is already downloading.";
inline constexpr const char* kNothingOfferedText = "No update is ready — check for updates first.";
inline constexpr const char* kNotDownloadedText = "The update hasn't been downloaded yet.";
inline constexpr const char* kStillListeningText =
    "Mirel is still listening. End the session (or stop the audio test), then restart to update.";
// The kinds of the refusals the page acts on: a copy the updater may not replace, and an install
// held back while Mirel listens.
inline constexpr const char* kManagedCopyKind = "managed-copy";
inline constexpr const char* kCaptureActiveKind = "capture-active";

struct UpdaterServices {
  platform::Http& http;
  platform::Signature& crypto;
  platform::Installer& installer;
  // Ends this process with status 0 once the new version runs.
  std::function<void()> end_process;
};

// The three update commands over PendingUpdate and CaptureState.
class Updater {
 public:
  Updater(PendingUpdate& pending, audio::CaptureState& capture, UpdaterServices services, EngineSettings settings);

  // The update description, or null.
  Result<Json> check(const std::string& api_url);
  Result<void> download(const std::function<void(const Json&)>& progress);
  // Returns only on failure (after success the process ends).
  Result<void> install();

 private:
  bool managed_elsewhere();

  PendingUpdate& pending_;
  audio::CaptureState& capture_;
  UpdaterServices services_;
  EngineSettings settings_;
  std::once_flag managed_once_;
  bool managed_ = false;
};

// {version, currentVersion, notes, date}, or null.
Json update_description(const std::optional<Release>& release);

}  // namespace mirel::update
