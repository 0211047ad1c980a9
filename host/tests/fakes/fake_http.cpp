/*
 * Answers requests from a URL-keyed table of scripted answers, records every request, and streams
 * the chosen answer into the sink's callbacks.
 */
#include "fakes/fake_http.h"

namespace mirel::platform::fake {

Result<int> FakeHttp::get(const HttpRequest& request, const HttpSink& sink) {
  Answer answer;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    const auto found = answers_.find(request.url);
    // An unknown URL fails like a lookup error, after the request was recorded.
    if (found == answers_.end()) return fail("Could not resolve host");
    // Copied out so the lock is released before callbacks run, letting them call answer or
    // requests without deadlock.
    answer = found->second;
  }
  if (answer.failure) return fail(*answer.failure);
  if (before_body) before_body();
  if (sink.on_head && !sink.on_head({answer.status, answer.content_length})) return answer.status;
  for (const auto& chunk : answer.chunks)
    if (sink.on_chunk && !sink.on_chunk(chunk)) break;
  return answer.status;
}

void FakeHttp::answer(const std::string& url, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[url] = std::move(answer);
}

std::vector<HttpRequest> FakeHttp::requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace mirel::platform::fake
