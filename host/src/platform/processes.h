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

  // The full path of a process's executable image, UTF-8; nullopt when the process does not
  // exist, cannot be inspected or its path is not valid text.
  virtual std::optional<std::string> image_path(std::uint32_t pid) = 0;

  // This program's own process id.
  virtual std::uint32_t own_pid() const = 0;
};

}  // namespace mirel::platform
