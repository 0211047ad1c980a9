#pragma once

#include <mutex>

namespace mirel::account {

// The browser sign-in in flight, if any.
struct GoogleAttempt {
  std::mutex mutex;
};

}  // namespace mirel::account
