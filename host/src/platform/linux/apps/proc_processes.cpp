#include "platform/linux/apps/proc_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <memory>

namespace mirel::platform::linux_impl {

namespace {

std::string valid_utf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  std::unique_ptr<gchar, decltype(&g_free)> fixed(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())),
                                                  &g_free);
  return fixed.get();
}

// Reads a small /proc file relative to the /proc directory descriptor.
bool read_small(int proc_fd, const char* path, std::string& out) {
  const int fd = openat(proc_fd, path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[1024];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  if (n <= 0) return false;
  out.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

std::optional<std::string> link_target(int proc_fd, const char* path) {
  char buffer[4096];
  const ssize_t n = readlinkat(proc_fd, path, buffer, sizeof buffer);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer)) return std::nullopt;
  std::string target(buffer, static_cast<std::size_t>(n));
  // A replaced or removed binary still names its file.
  constexpr std::string_view deleted = " (deleted)";
  if (target.ends_with(deleted)) target.resize(target.size() - deleted.size());
  return target;
}

bool parse_pid(const char* text, std::uint32_t& pid) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, pid);
  return ec == std::errc() && ptr == end;
}

}  // namespace

namespace {

// One process from /proc/<pid>: the parent from `stat` ("pid (comm) state ppid …", where comm may
// hold spaces and parentheses, so cut at the last ')'), the name from the `exe` link or `comm`.
std::optional<ProcessEntry> read_entry(int proc_fd, std::uint32_t pid) {
  char path[64];
  std::string stat;
  std::snprintf(path, sizeof path, "%u/stat", pid);
  if (!read_small(proc_fd, path, stat)) return std::nullopt;
  const auto open_paren = stat.find('(');
  const auto close_paren = stat.rfind(')');
  if (open_paren == std::string::npos || close_paren == std::string::npos || close_paren < open_paren)
    return std::nullopt;
  std::uint32_t parent = 0;
  const char* fields = stat.data() + close_paren + 1;
  const char* end = stat.data() + stat.size();
  while (fields < end && *fields == ' ') ++fields;
  if (fields < end) ++fields;  // state letter
  while (fields < end && *fields == ' ') ++fields;
  std::from_chars(fields, end, parent);

  std::string exe;
  std::snprintf(path, sizeof path, "%u/exe", pid);
  if (auto target = link_target(proc_fd, path)) {
    const auto slash = target->rfind('/');
    exe = slash == std::string::npos ? *target : target->substr(slash + 1);
  }
  if (exe.empty()) exe = stat.substr(open_paren + 1, close_paren - open_paren - 1);
  return ProcessEntry{pid, parent, valid_utf8(exe)};
}

}  // namespace

std::vector<ProcessEntry> ProcProcesses::snapshot() {
  std::vector<ProcessEntry> entries;
  const int proc_fd = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc_fd < 0) return entries;
  // The directory stream owns a descriptor of its own; when it cannot be made, that one is ours to close.
  const int dir_fd = dup(proc_fd);
  DIR* dir = dir_fd >= 0 ? fdopendir(dir_fd) : nullptr;
  if (!dir) {
    if (dir_fd >= 0) close(dir_fd);
    close(proc_fd);
    return entries;
  }
  while (dirent* item = readdir(dir)) {
    std::uint32_t pid = 0;
    if (!parse_pid(item->d_name, pid)) continue;
    if (auto entry = read_entry(proc_fd, pid)) entries.push_back(std::move(*entry));
  }
  closedir(dir);
  close(proc_fd);
  return entries;
}

std::optional<ProcessEntry> ProcProcesses::entry(std::uint32_t pid) {
  // Process 0 has no /proc entry; "/proc/0" would not name it anyway.
  if (pid == 0) return std::nullopt;
  const int proc_fd = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc_fd < 0) return std::nullopt;
  auto found = read_entry(proc_fd, pid);
  close(proc_fd);
  return found;
}

std::optional<std::string> ProcProcesses::image_path(std::uint32_t pid) {
  const int proc_fd = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc_fd < 0) return std::nullopt;
  char path[64];
  std::snprintf(path, sizeof path, "%u/exe", pid);
  auto target = link_target(proc_fd, path);
  close(proc_fd);
  if (!target || !g_utf8_validate(target->data(), static_cast<gssize>(target->size()), nullptr)) return std::nullopt;
  return target;
}

std::uint32_t ProcProcesses::own_pid() const { return static_cast<std::uint32_t>(getpid()); }

}  // namespace mirel::platform::linux_impl
