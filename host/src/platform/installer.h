#pragma once

#include <string_view>

#include "common/result.h"

namespace mirel::platform {

// How this copy of Mirel is replaced by a newer one.
class Installer {
 public:
  virtual ~Installer() = default;
  // True when something else updates this copy (the system's package manager, or files the
  // user may not write): then Mirel never updates itself.
  virtual bool managed_elsewhere() = 0;
  // Puts the verified package in place and starts the new version; on success the caller ends
  // this process with status 0. On failure nothing has been replaced.
  virtual Result<void> install(std::string_view package) = 0;
};

}  // namespace mirel::platform
