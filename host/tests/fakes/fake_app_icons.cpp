/*
 * Returns icons that the test registered by path, and logs every extract call in order under one
 * mutex.
 */
#include "fakes/fake_app_icons.h"

namespace mirel::platform::fake {

void FakeAppIcons::set_icon(const std::string& image_path, IconBitmaps icon) {
  std::lock_guard lock(mutex_);
  icons_[image_path] = std::move(icon);
}

std::optional<IconBitmaps> FakeAppIcons::extract(const std::string& image_path) {
  std::lock_guard lock(mutex_);
  // Logged before the lookup, so misses are counted too.
  extractions_.push_back(image_path);
  auto found = icons_.find(image_path);
  if (found == icons_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> FakeAppIcons::extractions() {
  std::lock_guard lock(mutex_);
  return extractions_;
}

}  // namespace mirel::platform::fake
