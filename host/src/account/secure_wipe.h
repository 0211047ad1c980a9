#pragma once

#include <string.h>

#include <string>

namespace mirel::account {

// Overwrites a secret's bytes with zeros in a way the compiler may not drop.
inline void wipe(std::string& secret) {
  explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

}  // namespace mirel::account
