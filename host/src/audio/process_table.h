#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/processes.h"

namespace mirel::audio {

// A snapshot of the process table: pid -> (parent, executable name). A pid listed twice keeps
// its last entry.
class ProcessTable {
 public:
  ProcessTable() = default;
  explicit ProcessTable(const std::vector<platform::ProcessEntry>& entries);
  static ProcessTable take(platform::Processes& processes) { return ProcessTable(processes.snapshot()); }

  const platform::ProcessEntry* find(std::uint32_t pid) const;
  bool contains(std::uint32_t pid) const { return find(pid) != nullptr; }
  const std::unordered_map<std::uint32_t, platform::ProcessEntry>& entries() const { return entries_; }

 private:
  std::unordered_map<std::uint32_t, platform::ProcessEntry> entries_;
};

// The process an audio session is attributed to: children with the same executable name climb
// to their parent, and so do embedded web views (to the application hosting them, but not to
// the desktop shell). Never climbs to pids 0-4, at most eight times.
std::uint32_t app_root_pid(std::uint32_t pid, const ProcessTable& table);

// The executable name of a root for display: the table's, or "pid <n>" when it is not listed.
std::string root_exe_name(std::uint32_t pid, const ProcessTable& table);

}  // namespace mirel::audio
