#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/installer.h"

namespace mirel::platform::linux_impl {

// Mirel as a release folder: `mirel` and what ships beside it, recognised by its menu entry
// `share/applications/<identifier>.desktop`. A package is a .tar.zst or .tar.gz of such a
// folder; installing unpacks it beside the running folder, swaps the two atomically, keeps the
// old one as "<folder>.previous" and starts the new `mirel`. Mirel never replaces a folder that
// is not its own release folder (a system prefix, a build tree).
class TarInstaller final : public Installer {
 public:
  // `executable`: the running program; `arguments`: what the new one is started with.
  TarInstaller(std::filesystem::path executable, std::vector<std::string> arguments, std::string identifier);

  bool managed_elsewhere() override;
  Result<void> install(std::string_view package) override;

 private:
  std::filesystem::path executable_;
  std::vector<std::string> arguments_;
  std::string identifier_;
};

// `dpkg -S` knows the file (false where there is no dpkg).
bool owned_by_package_manager(const std::filesystem::path& file);

// The argument that tells a new `mirel` to wait until the one it replaces has ended.
inline constexpr std::string_view kAfterUpdateOption = "--after-update-fd=";

// Called early in main: when started by an update, waits (bounded) until the previous process
// has ended, so the new one takes over the single-instance name.
void wait_for_replaced_process(int& argc, char** argv);

}  // namespace mirel::platform::linux_impl
