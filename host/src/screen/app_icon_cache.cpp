/*
 * Resolves a pid to its executable path, then looks that path up in a mutex-guarded map,
 * extracting and encoding the icon only on a miss.
 */
#include "screen/app_icon_cache.h"

#include "screen/icon_pixels.h"

namespace mirel::screen {

std::optional<std::string> AppIconCache::icon_for(std::uint32_t pid) {
  const auto path = processes_.image_path(pid);
  // This is resolved before locking, so a process that cannot be found is never cached.
  if (!path) return std::nullopt;

  std::lock_guard lock(mutex_);
  if (auto cached = cache_.find(*path); cached != cache_.end()) return cached->second;
  std::optional<std::string> url;
  if (auto icon = icons_.extract(*path)) url = icon_data_url(icon_rgba(*icon));
  cache_.emplace(*path, url);
  return url;
}

}  // namespace mirel::screen
