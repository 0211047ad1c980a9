#pragma once

#include <string>

#include "common/json.h"
#include "common/result.h"
#include "platform/pages.h"

namespace mirel::app {

// The compiled-in application configuration.
struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string package_name;
  std::string description;
  platform::WindowSpec main_window;
  std::string content_security_policy;
  Json capability;
  std::string updater_pubkey;
  bool require_signed_version = true;
};

Result<AppConfig> parse_app_config(const std::string& text);
// The configuration built into this executable.
Result<AppConfig> builtin_app_config();

}  // namespace mirel::app
