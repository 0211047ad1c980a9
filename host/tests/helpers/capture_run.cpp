/*
 * Runs one capture on the backend under test. start() passes the event log's sink and a completion
 * promise to the core. end() drops the stop sender and then waits on that promise. The status
 * helpers read "<state> <device>" lines from the log.
 */
#include "capture_run.h"

namespace mirel::test {

namespace {

std::string status_line(const Json& status) {
  return status["state"].get<std::string>() + " " + status["device"].get<std::string>();
}

}  // namespace

Result<void> Capture::start(audio::CaptureRequest request) {
  auto started = audio::start_capture_work(capture_backend_under_test(), std::move(request), log.sink(),
                                           [done = finished] { done->set_value(); });
  if (!started) return fail(started.error());
  result = started->result;
  stop.emplace(std::move(started->stop));
  running = true;
  return {};
}

void Capture::end() {
  // Dropping the stop sender is what asks the capture to stop, so it must come before the wait or
  // the wait would never end.
  stop.reset();
  if (running) finished->get_future().wait();
  // The destructor calls end() again; clearing running stops it from asking the promise for a
  // second future, which the standard library refuses.
  running = false;
}

std::string Capture::status_text(int channel, std::size_t index) const {
  // The wait's result is ignored; if it runs out, the index check below answers "(none)".
  log.wait_until([&](const EventLog& l) { return l.statuses(channel).size() > index; }, kPatience);
  auto statuses = log.statuses(channel);
  if (index >= statuses.size()) return "(none)";
  return status_line(statuses[index]);
}

bool Capture::has_status(int channel, const std::string& text) const {
  for (const auto& status : log.statuses(channel))
    if (status_line(status) == text) return true;
  return false;
}

}  // namespace mirel::test
