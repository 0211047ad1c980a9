#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/app_icons.h"
#include "platform/processes.h"

namespace mirel::screen {

// Icons of running applications as PNG data URLs, remembered per executable path for the rest
// of the run (a failed extraction too), so each executable is extracted at most once.
class AppIconCache {
 public:
  AppIconCache(platform::Processes& processes, platform::AppIcons& icons) : processes_(processes), icons_(icons) {}

  // The icon of a process, or nullopt. A process that cannot be found is not remembered.
  std::optional<std::string> icon_for(std::uint32_t pid);

 private:
  platform::Processes& processes_;
  platform::AppIcons& icons_;
  // Held from the lookup until the new value is stored: one extraction per executable.
  std::mutex mutex_;
  std::map<std::string, std::optional<std::string>> cache_;
};

}  // namespace mirel::screen
