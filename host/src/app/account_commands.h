#pragma once

#include "account/loopback_listener.h"
#include "app/app.h"
#include "platform/credentials.h"
#include "platform/crypto.h"

namespace mirel::app {

// The platform services the account commands use; they outlive the App.
struct AccountPlatform {
  platform::CredentialStore& credentials;
  platform::SystemRandom& random;
  platform::Sha256& sha256;
};

// `save_token`, `load_token`, `clear_token`, `google_sign_in_cancel` (loop) and `google_sign_in`
// (async). `timings` exists so tests can shorten the sign-in deadline.
void register_account_commands(App& app, AccountPlatform platform, account::ListenerTimings timings = {});

}  // namespace mirel::app
