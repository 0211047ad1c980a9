#pragma once

#include "platform/credentials.h"

namespace mirel::platform::windows {

// The Windows Credential Manager: one generic credential per (service, user), target name
// "<user>.<service>", the secret as UTF-16 little-endian without terminator, persisted for the
// user across logons. At most 1280 UTF-16 units fit.
class CredentialManagerStore final : public CredentialStore {
 public:
  Result<void> write(const std::string& service, const std::string& user, const std::string& secret) override;
  Result<std::optional<std::string>> read(const std::string& service, const std::string& user) override;
  Result<void> remove(const std::string& service, const std::string& user) override;
};

}  // namespace mirel::platform::windows
