#pragma once

#include <optional>
#include <string>

#include "platform/http.h"

namespace mirel::platform::linux_impl {

// https GETs with libcurl. `ca_file`, when set, replaces the system's trusted authorities (a
// test build's throwaway CA); verification itself is never turned off.
class CurlHttp final : public Http {
 public:
  explicit CurlHttp(std::optional<std::string> ca_file = std::nullopt);
  Result<int> get(const HttpRequest& request, const HttpSink& sink) override;

 private:
  std::optional<std::string> ca_file_;
};

}  // namespace mirel::platform::linux_impl
