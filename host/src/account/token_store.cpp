/*
 * Keeps the single sign-in token under a fixed service and user in the platform credential store.
 * Saving checks the token is valid UTF-8 within the UTF-16 limit. Loading rejects stored bytes
 * that are not UTF-8, wiping them first.
 */
#include "account/token_store.h"

#include "account/secure_wipe.h"
#include "account/utf8.h"

namespace mirel::account {

Result<void> save_token(platform::CredentialStore& store, const std::string& token) {
  const auto units = utf16_length(token);
  // Text from the page is always valid UTF-8; anything else could not be stored as UTF-16.
  if (!units) return fail("Data is not UTF-8 encoded");
  // Characters outside the BMP count as two units, so 640 of them already reach the 1280-unit
  // limit, while 1281 ASCII characters fail.
  if (*units > kTokenMaxUtf16Units)
    return fail("Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
  return store.write(kTokenService, kTokenUser, token);
}

Result<std::optional<std::string>> load_token(platform::CredentialStore& store) {
  auto stored = store.read(kTokenService, kTokenUser);
  // A read failure and an empty store are both returned unchanged.
  if (!stored || !stored->has_value()) return stored;
  if (!is_valid_utf8(**stored)) {
    // The rejected bytes are zeroed before the failure is returned, so they do not stay in memory.
    wipe(**stored);
    return fail("Data is not UTF-8 encoded");
  }
  return stored;
}

Result<void> clear_token(platform::CredentialStore& store) { return store.remove(kTokenService, kTokenUser); }

}  // namespace mirel::account
