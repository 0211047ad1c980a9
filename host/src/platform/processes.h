#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirel::platform {

struct ProcessEntry {
  std::uint32_t pid = 0;
  std::uint32_t parent = 0;
  std::string exe;  // executable file name (no directory), UTF-8, invalid sequences replaced
};

// The process table seam. `audio/process_table.h` builds the rules (roots, names) on a snapshot.
class Processes {
 public:
  virtual ~Processes() = default;

  // Every process the system shows us, in any order. Empty when the table cannot be read.
  virtual std::vector<ProcessEntry> snapshot() = 0;

  // One process, as the snapshot would list it; nullopt when it does not exist. For callers
  // that only need a few processes; implementations may read just that one.
  virtual std::optional<ProcessEntry> entry(std::uint32_t pid) {
    std::optional<ProcessEntry> found;
    for (auto& listed : snapshot())
      if (listed.pid == pid) found = std::move(listed);  // a pid listed twice keeps its last entry
    return found;
  }

  // The full path of a process's executable image, UTF-8; nullopt when the process does not
  // exist, cannot be inspected or its path is not valid text.
  virtual std::optional<std::string> image_path(std::uint32_t pid) = 0;

  // This program's own process id.
  virtual std::uint32_t own_pid() const = 0;
};

}  // namespace mirel::platform
