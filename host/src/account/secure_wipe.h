#pragma once

#include <string>

#include "platform/secure_memory.h"

namespace mirel::account {

// Overwrites a secret's bytes with zeros in a way the compiler may not drop.
inline void wipe(std::string& secret) {
  platform::secure_zero(secret.data(), secret.size());
  secret.clear();
}

}  // namespace mirel::account
