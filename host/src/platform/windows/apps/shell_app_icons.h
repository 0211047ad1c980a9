#pragma once

#include "platform/app_icons.h"

namespace mirel::platform::windows {

// Icon 0 of an executable at 32 x 32 (PrivateExtractIconsW), read back with GetDIBits as
// top-down 32-bit pixels together with its mask.
class ShellAppIcons final : public AppIcons {
 public:
  std::optional<IconBitmaps> extract(const std::string& image_path) override;
};

}  // namespace mirel::platform::windows
