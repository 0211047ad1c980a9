/*
 * Starts a capture on a detached supervisor thread and blocks until that thread reports which
 * channels came up. The supervisor starts the microphone channel, and when system audio is
 * requested either an app-capture or a loopback channel, each on its own thread that must report
 * Started within backend->start_wait. With at least one channel started it reports the result,
 * waits for the stop signal, raises the shared stop flag and joins the started threads; `finished`
 * runs after that. If no channel started, the report is an error text and start_capture_work fails
 * with it.
 */
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "audio/app_capture.h"
#include "audio/capture_session.h"
#include "audio/device_selector.h"
#include "audio/endpoint_capture.h"
#include "audio/start_report.h"
#include "common/thread_name.h"

namespace mirel::audio {
namespace {

using SupervisorReport = std::variant<CaptureStartResult, std::string>;

// A channel that started (a thread to join at the stop) or why it did not.
struct ChannelStart {
  // Set only when the channel reported Started in time, and then `error` is empty.
  std::optional<std::thread> thread;
  std::string error;
};

// Spawns a named channel thread and waits for its start report.
template <class Body>
ChannelStart start_channel(const std::string& thread_name, std::chrono::milliseconds wait,
                           const std::string& no_report_text, Body body) {
  auto [sender, receiver] = make_one_shot<StartReport>();
  std::thread thread;
  try {
    // Everything is captured by value or moved in, because this function returns after the wait
    // while a late or failed thread may still be running.
    thread = std::thread([thread_name, body = std::move(body), sender = std::move(sender)]() mutable {
      name_this_thread(thread_name);
      body(std::move(sender));
    });
  } catch (const std::system_error& error) {
    // Thread creation failed, so there is no thread and the system error text becomes the
    // channel's error.
    return {std::nullopt, error.code().message()};
  }
  // Empty both on timeout and when the body dropped its sender without reporting.
  auto report = receiver.wait_for(wait);
  if (report && std::holds_alternative<Started>(*report)) return {std::move(thread), {}};
  // A thread that failed ends by itself; one that is late keeps going until the stop flag.
  thread.detach();
  if (report) return {std::nullopt, std::get<std::string>(*report)};
  return {std::nullopt, no_report_text};
}

void supervise(std::shared_ptr<const CaptureBackend> backend, CaptureRequest request, EventSink sink,
               StopReceiver stop_receiver, OneShotSender<SupervisorReport> reporter) {
  auto stop = make_stop_flag();
  std::vector<std::thread> started;
  CaptureStartResult result;

  // Each body gets the shared stop flag and the selector parsed from the request's device text;
  // its starter stays empty until the thread fills it with the sender.
  auto endpoint_job = [&](int channel, std::string label, bool loopback, const std::optional<std::string>& device) {
    return [job = EndpointCaptureJob{channel, std::move(label), loopback, parse_device_selector(device), backend, sink,
                                     stop, std::nullopt}](ReportSender starter) mutable {
      job.starter.emplace(std::move(starter));
      run_endpoint_capture(std::move(job));
    };
  };

  auto mic = start_channel("mirel-mic", backend->start_wait, "Microphone didn't start",
                           endpoint_job(kMicChannel, "Microphone", false, request.mic_device_id));
  result.mic = mic.thread.has_value();
  if (mic.thread) started.push_back(std::move(*mic.thread));

  ChannelStart other;
  if (request.system_audio) {
    if (request.system_process_id) {
      AppCaptureJob job{*request.system_process_id, request.system_process_exe, backend, sink, stop, std::nullopt};
      other = start_channel("mirel-app-audio", backend->start_wait, kAppDidNotStartText,
                            [job = std::move(job)](ReportSender starter) mutable {
                              job.starter.emplace(std::move(starter));
                              run_app_capture(std::move(job));
                            });
    } else {
      other = start_channel("mirel-sysaudio", backend->start_wait, "System audio didn't start",
                            endpoint_job(kSystemChannel, "System audio", true, request.system_device));
    }
    result.system = other.thread.has_value();
    if (other.thread) started.push_back(std::move(*other.thread));
  }

  // Errors are recorded only for failed channels; system_error stays absent when system audio was
  // not requested.
  if (!result.mic) result.mic_error = mic.error;
  if (request.system_audio && !result.system) result.system_error = other.error;

  if (!result.mic && !result.system) {
    // The stop flag is raised so that detached late threads end instead of capturing with no one
    // to stop them.
    stop->store(true);
    // The first non-empty text wins: the microphone's, then the other channel's, then
    // kNoAudioText. For example, mic error "X" with system audio off gives "X".
    reporter.send(!mic.error.empty() ? mic.error : !other.error.empty() ? other.error : std::string(kNoAudioText));
    return;
  }
  reporter.send(result);

  // Blocks until the StartedCapture's stop sender signals; only then are the channel threads told
  // to end.
  stop_receiver.wait();
  stop->store(true);
  // Only threads that reported Started are joined; detached ones are not waited for.
  for (auto& thread : started) thread.join();
}

}  // namespace

Result<StartedCapture> start_capture_work(std::shared_ptr<const CaptureBackend> backend, CaptureRequest request,
                                          EventSink sink, std::function<void()> finished) {
  auto [stop_sender, stop_receiver] = make_stop_channel();
  auto [reporter, receiver] = make_one_shot<SupervisorReport>();
  try {
    std::thread([backend = std::move(backend), request = std::move(request), sink = std::move(sink),
                 stop_receiver = std::move(stop_receiver), reporter = std::move(reporter),
                 finished = std::move(finished)]() mutable {
      name_this_thread("mirel-audio");
      supervise(std::move(backend), std::move(request), std::move(sink), std::move(stop_receiver), std::move(reporter));
      if (finished) finished();
    }).detach();
  } catch (const std::system_error& error) {
    return fail(error.code().message());
  }

  // Yields nothing when supervise returned without sending, because the reporter is then
  // destroyed; that case becomes kSupervisorGoneText.
  auto report = receiver.wait();
  if (!report) return fail(kSupervisorGoneText);
  if (auto* text = std::get_if<std::string>(&*report)) return fail(*text);
  return StartedCapture{std::move(stop_sender), std::get<CaptureStartResult>(*report)};
}

}  // namespace mirel::audio
