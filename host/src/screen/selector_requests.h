#pragma once

#include <mutex>
#include <optional>

#include "common/json.h"

namespace mirel::screen {

// The screenshot request the area selector currently serves.
struct SelectorRequests {
  std::mutex mutex;
  std::optional<Json> current;
};

}  // namespace mirel::screen
