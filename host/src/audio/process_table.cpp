/*
 * Looks up process entries by pid, either from a full snapshot map or one pid at a time with
 * caching, and attributes a pid to an application root by climbing parent links. A climb happens
 * while child and parent share an executable name (ASCII case ignored) or while a web-view host's
 * parent is not the desktop shell. Climbing never reaches pids below 5 and stops after eight
 * steps.
 */
#include "audio/process_table.h"

#include <array>
#include <string_view>

#include "audio/ascii_case.h"

namespace mirel::audio {

namespace {

constexpr int kMaxClimbs = 8;
constexpr std::uint32_t kFirstUserPid = 5;

// Hosts of embedded web pages: the Windows web view and WebKitGTK's web process.
bool is_web_view(std::string_view exe) {
  return equals_ignoring_ascii_case(exe, "msedgewebview2.exe") || equals_ignoring_ascii_case(exe, "WebKitWebProcess");
}

// The desktop shell that launches programs; a web view under it belongs to no application.
bool is_desktop_shell(std::string_view exe) { return equals_ignoring_ascii_case(exe, "explorer.exe"); }

}  // namespace

ProcessTable::ProcessTable(const std::vector<platform::ProcessEntry>& entries) {
  for (const auto& entry : entries) entries_.insert_or_assign(entry.pid, entry);
}

const platform::ProcessEntry* ProcessTable::find(std::uint32_t pid) const {
  auto found = entries_.find(pid);
  return found == entries_.end() ? nullptr : &found->second;
}

const platform::ProcessEntry* ProcessesOnDemand::find(std::uint32_t pid) const {
  auto seen = seen_.find(pid);
  // A pid the platform does not find is cached as empty too, so each pid is read at most once.
  if (seen == seen_.end()) seen = seen_.emplace(pid, processes_.entry(pid)).first;
  return seen->second ? &*seen->second : nullptr;
}

std::uint32_t app_root_pid(std::uint32_t pid, const ProcessLookup& table) {
  std::uint32_t current = pid;
  for (int climbs = 0; climbs < kMaxClimbs; ++climbs) {
    const auto* process = table.find(current);
    // An unknown process or an unknown parent ends the climb at the current pid.
    if (!process) return current;
    const auto* parent = table.find(process->parent);
    if (!parent) return current;
    const bool same = equals_ignoring_ascii_case(process->exe, parent->exe);
    // For example, a web-view process whose parent is an application's executable climbs to it,
    // while one whose parent is explorer.exe stays.
    const bool climb = process->parent >= kFirstUserPid &&
                       (is_web_view(process->exe) ? (same || !is_desktop_shell(parent->exe)) : same);
    if (!climb) return current;
    current = process->parent;
  }
  // After eight climbs the pid reached is returned without checking whether its parent would
  // qualify.
  return current;
}

std::string root_exe_name(std::uint32_t pid, const ProcessLookup& table) {
  const auto* process = table.find(pid);
  return process ? process->exe : "pid " + std::to_string(pid);
}

}  // namespace mirel::audio
