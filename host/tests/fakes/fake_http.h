#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/http.h"

namespace mirel::platform::fake {

// A scripted server: each address answers with a status, an optional content length and body
// chunks, or fails with a transport text. Requests are recorded.
class FakeHttp final : public Http {
 public:
  struct Answer {
    Answer(int status_ = 200, std::optional<std::uint64_t> length = std::nullopt, std::vector<std::string> body = {})
        : status(status_), content_length(length), chunks(std::move(body)) {}
    static Answer failing(std::string text) {
      Answer answer;
      answer.failure = std::move(text);
      return answer;
    }
    int status = 200;
    std::optional<std::uint64_t> content_length;
    std::vector<std::string> chunks;
    std::optional<std::string> failure;
  };

  Result<int> get(const HttpRequest& request, const HttpSink& sink) override;

  void answer(const std::string& url, Answer answer);
  std::vector<HttpRequest> requests();

  // Runs before the body of every answer is sent (a test can hold a download here). Set it
  // before requests run; it is not guarded.
  std::function<void()> before_body;

 private:
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<HttpRequest> requests_;
};

}  // namespace mirel::platform::fake
