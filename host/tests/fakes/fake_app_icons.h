#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/app_icons.h"

namespace mirel::platform::fake {

// Icons per executable path; counts extractions so tests can see the cache at work.
class FakeAppIcons final : public AppIcons {
 public:
  void set_icon(const std::string& image_path, IconBitmaps icon);

  std::optional<IconBitmaps> extract(const std::string& image_path) override;
  // The paths extract() was asked for, in order.
  std::vector<std::string> extractions();

 private:
  std::mutex mutex_;
  std::map<std::string, IconBitmaps> icons_;
  std::vector<std::string> extractions_;
};

}  // namespace mirel::platform::fake
