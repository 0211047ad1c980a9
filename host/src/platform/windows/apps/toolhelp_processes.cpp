/*
 * Lists running processes and finds their image paths. snapshot walks a Toolhelp32 process
 * snapshot and records each process's id, parent id and executable name, converted to UTF-8.
 * image_path opens one process with limited query rights and returns its full image path, but only
 * when that path converts cleanly to UTF-8. own_pid reports the calling process. Any failure to
 * open a snapshot or process yields an empty list or no path, not an error.
 */
#include "platform/windows/apps/toolhelp_processes.h"

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cwchar>

#include "platform/windows/base/com.h"
#include "platform/windows/base/wide_text.h"

namespace mirel::platform::windows {
namespace {

// The size the toolhelp calls expect in dwSize; the static_assert stops the build if the
// structure's size ever differs.
constexpr DWORD kEntrySize = 568;  // sizeof(PROCESSENTRY32W) on x86-64
static_assert(sizeof(PROCESSENTRY32W) == kEntrySize);
// Room for 1024 UTF-16 units; a longer path makes QueryFullProcessImageNameW fail, and the call
// returns no path.
constexpr DWORD kImagePathUnits = 1024;

}  // namespace

std::vector<ProcessEntry> ToolhelpProcesses::snapshot() {
  std::vector<ProcessEntry> entries;
  // If the snapshot cannot be taken, the result is an empty list rather than an error.
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return entries;
  PROCESSENTRY32W entry{};
  entry.dwSize = kEntrySize;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    // Bounded by MAX_PATH so an unterminated name cannot be read past the array.
    const std::size_t length = wcsnlen(entry.szExeFile, MAX_PATH);
    entries.push_back(
        {entry.th32ProcessID, entry.th32ParentProcessID, narrow(std::wstring_view(entry.szExeFile, length))});
  }
  return entries;
}

std::optional<std::string> ToolhelpProcesses::image_path(std::uint32_t pid) {
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return std::nullopt;
  wchar_t path[kImagePathUnits];
  DWORD length = kImagePathUnits;
  // On success length holds the number of units written, without the terminator.
  if (!QueryFullProcessImageNameW(process.get(), 0, path, &length)) return std::nullopt;
  // Text only: a path with unpaired surrogates has no UTF-8 form.
  const int size =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, path, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  // A zero size for a non-empty path means the strict conversion found invalid UTF-16; an empty
  // path passes through as an empty string.
  if (size <= 0 && length != 0) return std::nullopt;
  return narrow(std::wstring_view(path, length));
}

std::uint32_t ToolhelpProcesses::own_pid() const { return GetCurrentProcessId(); }

}  // namespace mirel::platform::windows
