#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/credentials.h"

namespace mirel::platform::fake {

// Secure storage in memory. `unreachable` makes every call fail as if the service were gone.
class FakeCredentialStore final : public CredentialStore {
 public:
  Result<void> write(const std::string& service, const std::string& user, const std::string& secret) override;
  Result<std::optional<std::string>> read(const std::string& service, const std::string& user) override;
  Result<void> remove(const std::string& service, const std::string& user) override;

  // Stores raw bytes as another program might have.
  void put_raw(const std::string& service, const std::string& user, std::string bytes);
  std::size_t writes() const;

  std::optional<std::string> unreachable;

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::string> entries_;
  std::size_t writes_ = 0;
};

}  // namespace mirel::platform::fake
