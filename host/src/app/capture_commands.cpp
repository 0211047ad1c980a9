#include "app/capture_commands.h"

#include <exception>
#include <future>

#include "audio/capture_session.h"
#include "audio/capture_slot.h"

namespace mirel::app {

using bridge::ArgReader;
using bridge::Invocation;
using bridge::RunOn;

namespace {

// Runs the start work on the blocking pool and waits for it; an escaped exception becomes its
// description, as a failed task would.
Result<audio::StartedCapture> run_start_work(App& app, std::shared_ptr<const audio::CaptureBackend> backend,
                                             audio::CaptureRequest request, audio::EventSink sink) {
  auto task = std::make_shared<std::promise<Result<audio::StartedCapture>>>();
  auto outcome = task->get_future();
  app.blocking.post([task, backend = std::move(backend), request = std::move(request), sink = std::move(sink)] {
    try {
      task->set_value(audio::start_capture_work(backend, request, sink));
    } catch (const std::exception& error) {
      task->set_value(fail(error.what()));
    } catch (...) {
      task->set_value(fail("task panicked"));
    }
  });
  return outcome.get();
}

}  // namespace

void register_capture_commands(App& app, std::shared_ptr<const audio::CaptureBackend> backend) {
  app.dispatcher.add(
      "start_capture", RunOn::Async, [&app, backend](ArgReader& args, const Invocation&) -> Result<Json> {
        const auto capture_id = args.required<std::uint64_t>("captureId");
        audio::CaptureRequest request;
        request.mic_device_id = args.optional<std::string>("micDeviceId");
        request.system_audio = args.required<bool>("systemAudio");
        request.system_process_id = args.optional<std::uint32_t>("systemProcessId");
        request.system_process_exe = args.optional<std::string>("systemProcessExe");
        request.system_device = args.optional<std::string>("systemDevice");
        const auto channel = args.required<bridge::Channel>("onEvent");
        if (!args) return args.error();

        if (auto claimed = audio::claim_slot(app.capture, capture_id); !claimed) return fail(claimed.error());
        audio::EventSink sink([channel](const Json& event) { channel.send(event); });
        auto started = run_start_work(app, backend, std::move(request), std::move(sink));
        if (!started) {
          audio::release_claim(app.capture, capture_id);
          return fail(started.error());
        }
        const auto result = started->result;
        if (auto committed = audio::commit_claim(app.capture, capture_id, std::move(started->stop)); !committed)
          return fail(committed.error());
        return audio::capture_start_result_json(result);
      });

  app.dispatcher.add("stop_capture", RunOn::Loop, [&app](ArgReader& args, const Invocation&) -> Result<Json> {
    const auto capture_id = args.optional<std::uint64_t>("captureId");
    if (!args) return args.error();
    audio::stop_slot(app.capture, capture_id);
    return Json(nullptr);
  });
}

}  // namespace mirel::app
