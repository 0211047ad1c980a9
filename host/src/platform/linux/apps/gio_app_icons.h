#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_icons.h"

namespace mirel::platform::linux_impl {

// Icons from the applications' desktop entries and the icon theme. The entry for an executable
// is the one whose Exec program is that file; failing that, one whose Exec program, file name
// or StartupWMClass carries the executable's name (wrapper scripts, /opt installs). Its icon is
// rendered at 32 x 32.
class GioAppIcons final : public AppIcons {
 public:
  // `data_dirs`: where `applications/` and `icons/` are looked for, most important first;
  // empty = the user's and the system's XDG data directories. `theme`: the icon theme to ask
  // first (the desktop's, read on the main thread); empty = GTK's default.
  // `on_main`: runs its argument on the GTK main thread and waits (GTK is not thread-safe, and
  // extract is called from workers); empty = runs it where extract was called.
  using OnMain = std::function<void(const std::function<void()>&)>;
  explicit GioAppIcons(std::vector<std::string> data_dirs = {}, std::string theme = {}, OnMain on_main = {});

  std::optional<IconBitmaps> extract(const std::string& image_path) override;

 private:
  std::vector<std::string> data_dirs_;
  std::string theme_;
  OnMain on_main_;
};

}  // namespace mirel::platform::linux_impl
