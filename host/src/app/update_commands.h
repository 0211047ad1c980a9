#pragma once

#include <functional>

#include "app/app.h"
#include "platform/crypto.h"
#include "platform/http.h"
#include "platform/installer.h"

namespace mirel::app {

// The platform services the updater uses; they outlive the App.
struct UpdatePlatform {
  platform::Http& http;
  platform::Signature& crypto;
  platform::Installer& installer;
  // Ends the process with status 0 after a successful install.
  std::function<void()> end_process;
};

// `check_update`, `download_update` and `install_update` (async for the page).
void register_update_commands(App& app, UpdatePlatform platform);

}  // namespace mirel::app
