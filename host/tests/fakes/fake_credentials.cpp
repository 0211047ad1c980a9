/*
 * Keeps secrets in a map keyed by service and user. While unreachable is set, write, read and
 * remove fail with storage_unreachable and leave entries unchanged. put_raw stores bytes directly,
 * skipping that check and the write count.
 */
#include "fakes/fake_credentials.h"

namespace mirel::platform::fake {

Result<void> FakeCredentialStore::write(const std::string& service, const std::string& user,
                                        const std::string& secret) {
  std::lock_guard lock(mutex_);
  if (unreachable) return storage_unreachable(*unreachable);
  entries_[{service, user}] = secret;
  // Counts successful writes only.
  ++writes_;
  return {};
}

Result<std::optional<std::string>> FakeCredentialStore::read(const std::string& service, const std::string& user) {
  std::lock_guard lock(mutex_);
  if (unreachable) return storage_unreachable(*unreachable);
  auto it = entries_.find({service, user});
  // A missing entry succeeds with an empty optional, which is different from a failure.
  if (it == entries_.end()) return std::optional<std::string>();
  return std::optional<std::string>(it->second);
}

Result<void> FakeCredentialStore::remove(const std::string& service, const std::string& user) {
  std::lock_guard lock(mutex_);
  if (unreachable) return storage_unreachable(*unreachable);
  // Removing an absent entry also succeeds.
  entries_.erase({service, user});
  return {};
}

void FakeCredentialStore::put_raw(const std::string& service, const std::string& user, std::string bytes) {
  std::lock_guard lock(mutex_);
  entries_[{service, user}] = std::move(bytes);
}

std::size_t FakeCredentialStore::writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

}  // namespace mirel::platform::fake
