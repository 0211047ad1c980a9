#pragma once

#include "platform/credentials.h"

namespace mirel::platform::linux_impl {

// Secret Service (gnome-keyring, KWallet, KeePassXC, …) through libsecret. Entries use the schema
// "ai.mirel.desktop" with the attributes `service` and `user`, in the default collection.
class SecretCredentialStore final : public CredentialStore {
 public:
  Result<void> write(const std::string& service, const std::string& user, const std::string& secret) override;
  Result<std::optional<std::string>> read(const std::string& service, const std::string& user) override;
  Result<void> remove(const std::string& service, const std::string& user) override;
};

}  // namespace mirel::platform::linux_impl
