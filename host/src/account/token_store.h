#pragma once

#include <optional>
#include <string>

#include "common/result.h"
#include "platform/credentials.h"

namespace mirel::account {

// The one stored sign-in token.
inline constexpr const char* kTokenService = "ai.mirel.desktop";
inline constexpr const char* kTokenUser = "access_token";
// The Windows credential blob holds 2560 bytes of UTF-16; every platform keeps the same limit.
inline constexpr std::size_t kTokenMaxUtf16Units = 1280;

Result<void> save_token(platform::CredentialStore& store, const std::string& token);
// Nothing stored is not a failure.
Result<std::optional<std::string>> load_token(platform::CredentialStore& store);
// Clearing when nothing is stored succeeds.
Result<void> clear_token(platform::CredentialStore& store);

}  // namespace mirel::account
