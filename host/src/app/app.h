#pragma once

#include <memory>

#include "account/google_attempt.h"
#include "app/app_config.h"
#include "app/close_request.h"
#include "app/quit_request.h"
#include "app/window_state.h"
#include "audio/capture_state.h"
#include "bridge/dispatcher.h"
#include "common/thread_pool.h"
#include "platform/capture_protection.h"
#include "platform/shell.h"
#include "privacy/window_privacy.h"
#include "screen/selector_requests.h"
#include "update/pending_update.h"

namespace mirel::app {

// Everything the commands and handlers share, created once at start-up. The managed states are
// members in the order they are registered. Members are destroyed in reverse order, so each is
// declared after what it uses: the pools come last and are drained and joined first, while the
// dispatcher and the states their queued tasks use are still whole.
struct App {
  App(AppConfig config, platform::Shell& shell, platform::CaptureProtection& capture_protection,
      std::filesystem::path window_state_file);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  AppConfig config;
  platform::Shell& shell;
  platform::CaptureProtection& capture_protection;

  audio::CaptureState capture;
  screen::SelectorRequests selector_requests;
  update::PendingUpdate pending_update;
  QuitRequest quit_request;
  privacy::WindowPrivacy window_privacy;
  account::GoogleAttempt google_attempt;

  WindowStateStore window_state;
  CloseRequests close_requests;
  bridge::Dispatcher dispatcher;  // holds the pools by reference; never uses them once they are gone

  ThreadPool runtime{"mirel-runtime", 4};
  ThreadPool blocking{"mirel-blocking", 0, true};

  privacy::PrivacyTargets privacy() { return {shell, capture_protection, window_privacy}; }

  // Host events go to the panel only.
  void emit_to_main(const std::string& event, const Json& payload) const;
};

// Applies window privacy, then shows, un-minimizes and focuses the panel. Never fails.
void show_main_panel(App& app);

}  // namespace mirel::app
