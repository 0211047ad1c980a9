#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "update/release.h"

namespace mirel::update {

// The update most recently offered by a check and, once downloaded and verified, its package.
// Invariant: `bytes` belongs to `update`; a check never replaces `update` while `downloading`
// is true or `bytes` is present. Lock order: PendingUpdate, then CaptureState.
struct PendingUpdate {
  std::mutex mutex;
  std::optional<Release> update;
  std::optional<std::string> bytes;
  bool downloading = false;
};

}  // namespace mirel::update
