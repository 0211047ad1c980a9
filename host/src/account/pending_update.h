#pragma once

#include <mutex>

namespace mirel::account {

// A downloaded, verified update waiting to be installed.
struct PendingUpdate {
  std::mutex mutex;
};

}  // namespace mirel::account
