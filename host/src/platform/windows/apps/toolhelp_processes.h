#pragma once

#include "platform/processes.h"

namespace mirel::platform::windows {

// The process table from a Toolhelp32 snapshot; image paths from QueryFullProcessImageNameW.
class ToolhelpProcesses final : public Processes {
 public:
  std::vector<ProcessEntry> snapshot() override;
  std::optional<std::string> image_path(std::uint32_t pid) override;
  std::uint32_t own_pid() const override;
};

}  // namespace mirel::platform::windows
