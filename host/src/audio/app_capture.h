#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "audio/audio_event.h"
#include "audio/capture_backend.h"
#include "audio/process_table.h"
#include "audio/start_report.h"
#include "audio/stop_channel.h"

namespace mirel::audio {

struct AppCaptureJob {
  std::uint32_t pid = 0;           // the process the page chose
  std::optional<std::string> exe;  // its executable name as the page knows it
  std::shared_ptr<const CaptureBackend> backend;
  EventSink sink;
  StopFlag stop;
  std::optional<ReportSender> starter;
};

// Which process to capture for (pid, exe): the pid itself while it still runs `exe`; otherwise
// the root of a process running `exe` that holds an audio session (active first, then the
// lowest pid), never this program's own tree. Nothing when there is none.
std::optional<std::uint32_t> resolve_app_target(std::uint32_t pid, const std::string& exe, const ProcessTable& table,
                                                std::uint32_t own_root,
                                                const std::vector<platform::AudioSession>& sessions);

// Body of the "mirel-app-audio" thread: captures one application's process tree on channel 1,
// waits for it while it is gone and picks it up again when it is back.
void run_app_capture(AppCaptureJob job);

}  // namespace mirel::audio
