/*
 * Declares the test-filled process table; one mutex guards the list, the path map and the read
 * counter, while own_pid is fixed at construction and read without locking.
 */
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/processes.h"

namespace mirel::platform::fake {

// A process table that tests fill in. Thread-safe.
class FakeProcesses final : public Processes {
 public:
  // The default pid matches FakeDesktop::kOwnProcess.
  explicit FakeProcesses(std::uint32_t own_pid = 1000) : own_pid_(own_pid) {}

  void set_entries(std::vector<ProcessEntry> entries);
  void add(ProcessEntry entry);
  void remove(std::uint32_t pid);
  void set_image_path(std::uint32_t pid, std::optional<std::string> path);

  std::vector<ProcessEntry> snapshot() override;
  std::optional<ProcessEntry> entry(std::uint32_t pid) override;
  int snapshots();  // how many whole tables were read
  std::optional<std::string> image_path(std::uint32_t pid) override;
  std::uint32_t own_pid() const override { return own_pid_; }

 private:
  const std::uint32_t own_pid_;
  std::mutex mutex_;
  // Kept in the order given; pids are not checked for uniqueness.
  std::vector<ProcessEntry> entries_;
  int snapshots_ = 0;
  std::map<std::uint32_t, std::string> paths_;
};

}  // namespace mirel::platform::fake
