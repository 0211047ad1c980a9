#pragma once

#include "platform/processes.h"

namespace mirel::platform::linux_impl {

// The process table from /proc: the parent from `stat`, the executable name from the `exe`
// link (the `comm` name when the link cannot be read, e.g. another user's process).
class ProcProcesses final : public Processes {
 public:
  std::vector<ProcessEntry> snapshot() override;
  std::optional<ProcessEntry> entry(std::uint32_t pid) override;
  std::optional<std::string> image_path(std::uint32_t pid) override;
  std::uint32_t own_pid() const override;
};

}  // namespace mirel::platform::linux_impl
