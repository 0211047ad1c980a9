/*
 * Registers start_capture and stop_capture. start_capture reads its arguments, claims the capture
 * slot for the id on the loop, then posts the start work to the blocking pool, which commits the
 * claim with the capture's stop handle or releases it, and answers the page. stop_capture passes
 * its optional id to stop_slot.
 */
#include "app/capture_commands.h"

#include <exception>

#include "audio/capture_session.h"
#include "audio/capture_slot.h"

namespace mirel::app {

using bridge::ArgReader;
using bridge::Invocation;
using bridge::RunOn;

namespace {

// The start work, with an escaped exception turned into its description as a failed task would.
Result<audio::StartedCapture> start_work(const std::shared_ptr<const audio::CaptureBackend>& backend,
                                         audio::CaptureRequest request, audio::EventSink sink) {
  try {
    // Because exceptions become failures here, finish_start always reaches its release or commit
    // step for the claim.
    return audio::start_capture_work(backend, std::move(request), std::move(sink));
  } catch (const std::exception& error) {
    return fail(error.what());
  } catch (...) {
    return fail("task panicked");
  }
}

// What follows the claim: the start work, then the slot settled. Waits up to about 16 s for the
// capture's threads, so it runs on the blocking pool, never on a runtime worker.
Result<Json> finish_start(App& app, const std::shared_ptr<const audio::CaptureBackend>& backend,
                          std::uint64_t capture_id, audio::CaptureRequest request, audio::EventSink sink) {
  auto started = start_work(backend, std::move(request), std::move(sink));
  if (!started) {
    // A failed start gives back the claim taken on the loop before the work was posted.
    audio::release_claim(app.capture, capture_id);
    return fail(started.error());
  }
  // The result is copied out before started->stop is moved into the commit; a failed commit
  // answers with its error instead of the start result.
  const auto result = started->result;
  if (auto committed = audio::commit_claim(app.capture, capture_id, std::move(started->stop)); !committed)
    return fail(committed.error());
  return audio::capture_start_result_json(result);
}

}  // namespace

void register_capture_commands(App& app, std::shared_ptr<const audio::CaptureBackend> backend) {
  app.dispatcher.add_deferred("start_capture",
                              [&app, backend](ArgReader& args, const Invocation&, bridge::Answer answer) {
                                const auto capture_id = args.required<std::uint64_t>("captureId");
                                audio::CaptureRequest request;
                                request.mic_device_id = args.optional<std::string>("micDeviceId");
                                request.system_audio = args.required<bool>("systemAudio");
                                request.system_process_id = args.optional<std::uint32_t>("systemProcessId");
                                request.system_process_exe = args.optional<std::string>("systemProcessExe");
                                request.system_device = args.optional<std::string>("systemDevice");
                                const auto channel = args.required<bridge::Channel>("onEvent");
                                // All arguments are read first and checked once; on any bad
                                // argument the page is answered and no slot is claimed.
                                if (!args) return answer(args.error());

                                if (auto claimed = audio::claim_slot(app.capture, capture_id); !claimed)
                                  return answer(fail(claimed.error()));
                                // Every event the capture emits goes to the page on the onEvent
                                // channel, a copy of which the sink holds.
                                audio::EventSink sink([channel](const Json& event) { channel.send(event); });
                                // The App is captured by reference, so it must outlive any pending
                                // start; the request, sink and answer move into the task.
                                app.blocking.post([&app, backend, capture_id, request = std::move(request),
                                                   sink = std::move(sink), answer = std::move(answer)]() mutable {
                                  answer(finish_start(app, backend, capture_id, std::move(request), std::move(sink)));
                                });
                              });

  app.dispatcher.add("stop_capture", RunOn::Loop, [&app](ArgReader& args, const Invocation&) -> Result<Json> {
    const auto capture_id = args.optional<std::uint64_t>("captureId");
    if (!args) return args.error();
    audio::stop_slot(app.capture, capture_id);
    return Json(nullptr);
  });
}

}  // namespace mirel::app
