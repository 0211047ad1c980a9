/*
 * Runs one microphone or loopback channel. It finds the endpoint for the job's selector, opens a
 * stream, reports the outcome of the first attempt through the starter, then captures in a loop,
 * reopening after a lost stream or a device change until the stop flag is set. Opener holds the
 * lookup and open steps and the check the capture loop uses to notice that a better device is
 * available. Status events tell the sink whether the channel is on its device, on a substitute,
 * lost, restored or switched.
 */
#include "audio/endpoint_capture.h"

#include <chrono>

#include "audio/capture_loop.h"
#include "audio/find_endpoint.h"
#include "audio/retry_delay.h"

namespace mirel::audio {
namespace {

using std::chrono::milliseconds;

struct OpenStream {
  std::unique_ptr<platform::AudioStream> stream;
  platform::AudioEndpoint endpoint;
  bool substitute = false;
};

struct OpenFailure {
  std::string text;    // the start error for the page
  std::string device;  // for the `lost` status: empty when no endpoint was found
};

struct Opener {
  const EndpointCaptureJob& job;
  platform::AudioDirection direction;

  std::variant<OpenStream, OpenFailure> open() const {
    auto found = find_endpoint(*job.backend->endpoints, direction, job.selector);
    // The empty device text marks that no endpoint was found at all, as opposed to one that failed
    // to open.
    if (!found) return OpenFailure{job.label + " unavailable: no device (" + found.error() + ")", ""};
    auto& streams = *job.backend->streams;
    auto stream = job.loopback ? streams.open_loopback(found->endpoint.id) : streams.open_input(found->endpoint.id);
    if (!stream) return OpenFailure{job.label + " unavailable: " + stream.error(), found->endpoint.name};
    return OpenStream{std::move(*stream), found->endpoint, found->substitute};
  }

  // Once a second while capturing: has the device we should be on changed?
  bool device_changed(const OpenStream& open) const {
    auto& endpoints = *job.backend->endpoints;
    if (job.selector.kind != DeviceSelector::Kind::Device) {
      // A failing default lookup counts as no change, so capture continues on the open stream.
      auto id = selector_default_id(endpoints, direction, job.selector);
      return id && *id != open.endpoint.id;
    }
    if (!open.substitute) return false;  // a vanished device shows up as a stream error
    auto found = find_endpoint(endpoints, direction, job.selector);
    // A substitute is given up only once the chosen device is found again by id or name.
    return found && !found->substitute;
  }
};

}  // namespace

void run_endpoint_capture(EndpointCaptureJob job) {
  auto& clock = *job.backend->clock;
  const Opener opener{job, job.loopback ? platform::AudioDirection::Output : platform::AudioDirection::Input};
  if (job.stop->load()) return;  // the starter goes unanswered: "<label> didn't start"

  RetryDelay delay;
  std::string previous_id;
  while (!job.stop->load()) {
    auto opened = opener.open();
    if (auto* failure = std::get_if<OpenFailure>(&opened)) {
      // Only the first attempt's failure goes to the starter, and it ends the thread; later
      // failures report Lost and retry after 250, 500, 1000, then 2000 ms.
      if (job.starter) {
        job.starter->send(failure->text);
        return;
      }
      job.sink.status(job.channel, StatusState::Lost, failure->device);
      clock.sleep_for(delay.take());
      continue;
    }

    auto& open = std::get<OpenStream>(opened);
    StatusState state;
    if (job.starter) {
      job.starter->send(Started{});
      // Dropping the starter marks every later open as a reopen, which reports Restored or
      // Switched instead of Active.
      job.starter.reset();
      state = open.substitute ? StatusState::Fallback : StatusState::Active;
    } else {
      // After the start, reopening the same endpoint id as before reports Restored, and a
      // different one reports Switched.
      state = open.substitute                   ? StatusState::Fallback
              : open.endpoint.id == previous_id ? StatusState::Restored
                                                : StatusState::Switched;
    }
    job.sink.status(job.channel, state, open.endpoint.name);
    previous_id = open.endpoint.id;

    const auto end = run_capture_loop({*open.stream, clock, job.sink, job.stop, job.channel, job.loopback,
                                       [&] { return opener.device_changed(open); }});
    // The stream is released before sleeping or reopening the device.
    open.stream.reset();

    switch (end.kind) {
      case CaptureLoopEnd::Kind::Lost:
        write_diagnostics(*job.backend, job.label + " stream lost (" + end.error + "); reopening");
        job.sink.status(job.channel, StatusState::Lost, open.endpoint.name);
        // After a loss: a fixed 250 ms pause, then if reopening fails the retry waits start at 500
        // ms and double to 2 s.
        clock.sleep_for(milliseconds(250));
        delay.set(milliseconds(500));
        break;
      case CaptureLoopEnd::Kind::Changed:
        // A device change reopens at once, and later failures start again from 250 ms.
        delay.reset();
        break;
      case CaptureLoopEnd::Kind::Stopped:
        return;
    }
  }
}

}  // namespace mirel::audio
