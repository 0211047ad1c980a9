#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/processes.h"

namespace mirel::audio {

// Where the process rules look processes up.
class ProcessLookup {
 public:
  virtual ~ProcessLookup() = default;
  virtual const platform::ProcessEntry* find(std::uint32_t pid) const = 0;
};

// A snapshot of the process table: pid -> (parent, executable name). A pid listed twice keeps
// its last entry.
class ProcessTable final : public ProcessLookup {
 public:
  ProcessTable() = default;
  explicit ProcessTable(const std::vector<platform::ProcessEntry>& entries);
  static ProcessTable take(platform::Processes& processes) { return ProcessTable(processes.snapshot()); }

  const platform::ProcessEntry* find(std::uint32_t pid) const override;
  bool contains(std::uint32_t pid) const { return find(pid) != nullptr; }
  const std::unordered_map<std::uint32_t, platform::ProcessEntry>& entries() const { return entries_; }

 private:
  std::unordered_map<std::uint32_t, platform::ProcessEntry> entries_;
};

// Processes read one by one as the rules ask for them, each at most once: what a level poll
// needs (a few climbs per session) without reading the whole table. For one call on one thread.
class ProcessesOnDemand final : public ProcessLookup {
 public:
  explicit ProcessesOnDemand(platform::Processes& processes) : processes_(processes) {}
  const platform::ProcessEntry* find(std::uint32_t pid) const override;

 private:
  platform::Processes& processes_;
  mutable std::unordered_map<std::uint32_t, std::optional<platform::ProcessEntry>> seen_;
};

// The process an audio session is attributed to: children with the same executable name climb
// to their parent, and so do embedded web views (to the application hosting them, but not to
// the desktop shell). Never climbs to pids 0-4, at most eight times.
std::uint32_t app_root_pid(std::uint32_t pid, const ProcessLookup& table);

// The executable name of a root for display: the table's, or "pid <n>" when it is not listed.
std::string root_exe_name(std::uint32_t pid, const ProcessLookup& table);

}  // namespace mirel::audio
