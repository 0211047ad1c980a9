#pragma once

#include <optional>
#include <string>

#include "common/result.h"

namespace mirel::platform {

// The user's secure storage: one secret per (service, user) pair. Error texts are complete
// user-facing sentences built with the helpers below; they never contain the secret.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // Creates or replaces the secret.
  virtual Result<void> write(const std::string& service, const std::string& user, const std::string& secret) = 0;
  // The stored bytes, or nothing when there is no entry.
  virtual Result<std::optional<std::string>> read(const std::string& service, const std::string& user) = 0;
  // Removing an entry that does not exist succeeds.
  virtual Result<void> remove(const std::string& service, const std::string& user) = 0;
};

// The storage service itself could not be reached (no session bus, no keyring daemon, …).
inline Error storage_unreachable(const std::string& detail) {
  return fail("Couldn't access platform secure storage: " + detail);
}

// Any other failure of the storage service.
inline Error storage_failure(const std::string& detail) { return fail("Platform secure storage failure: " + detail); }

}  // namespace mirel::platform
