#pragma once

#include <chrono>
#include <mutex>
#include <optional>

namespace mirel::app {

// When the user last asked to quit, for the confirmation flow.
struct QuitRequest {
  std::mutex mutex;
  std::optional<std::chrono::steady_clock::time_point> last;
};

}  // namespace mirel::app
