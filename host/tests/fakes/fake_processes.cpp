/*
 * Keeps the process list and a separate pid-to-image-path map behind one mutex; tests edit both,
 * and the Processes overrides read copies of them.
 */
#include "fakes/fake_processes.h"

namespace mirel::platform::fake {

void FakeProcesses::set_entries(std::vector<ProcessEntry> entries) {
  std::lock_guard lock(mutex_);
  // Replaces the whole list but leaves image paths as they were.
  entries_ = std::move(entries);
}

void FakeProcesses::add(ProcessEntry entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

void FakeProcesses::remove(std::uint32_t pid) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [pid](const ProcessEntry& entry) { return entry.pid == pid; });
  // Removing a process also forgets its path.
  paths_.erase(pid);
}

void FakeProcesses::set_image_path(std::uint32_t pid, std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  if (path)
    paths_[pid] = std::move(*path);
  else
    paths_.erase(pid);
}

std::vector<ProcessEntry> FakeProcesses::snapshot() {
  std::lock_guard lock(mutex_);
  // Only whole-table reads are counted; entry lookups are not.
  ++snapshots_;
  return entries_;
}

std::optional<ProcessEntry> FakeProcesses::entry(std::uint32_t pid) {
  std::lock_guard lock(mutex_);
  std::optional<ProcessEntry> found;
  for (const auto& listed : entries_)
    if (listed.pid == pid) found = listed;
  return found;
}

int FakeProcesses::snapshots() {
  std::lock_guard lock(mutex_);
  return snapshots_;
}

std::optional<std::string> FakeProcesses::image_path(std::uint32_t pid) {
  std::lock_guard lock(mutex_);
  auto found = paths_.find(pid);
  if (found == paths_.end()) return std::nullopt;
  // A path can be answered for a pid that is not in the list.
  return found->second;
}

}  // namespace mirel::platform::fake
