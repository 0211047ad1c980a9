#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace mirel::platform {

struct HttpRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds timeout{15000};  // the whole request, body included
};

struct HttpResponseHead {
  int status = 0;
  std::optional<std::uint64_t> content_length;  // only a plain decimal `Content-Length`
};

// What a GET reports while it runs. `on_head` comes once, before the first chunk (or at the end
// for an empty body); returning false from either callback stops the transfer without a failure.
struct HttpSink {
  std::function<bool(const HttpResponseHead&)> on_head;
  std::function<bool(std::string_view chunk)> on_chunk;
};

// An https GET (redirects followed, https only). Answers the final status, or fails with the
// transport's text (time-out, refused, certificate …).
class Http {
 public:
  virtual ~Http() = default;
  virtual Result<int> get(const HttpRequest& request, const HttpSink& sink) = 0;
};

}  // namespace mirel::platform
