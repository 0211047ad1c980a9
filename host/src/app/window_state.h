#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/result.h"
#include "platform/shell.h"

namespace mirel::app {

// The six kinds of state kept per window label.
struct SavedWindowState {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  bool operator==(const SavedWindowState&) const = default;
};

using WindowStates = std::map<std::string, SavedWindowState>;

inline constexpr const char* kWindowStateFileName = ".window-state.json";

// `.window-state.json` in the application's configuration directory.
class WindowStateStore {
 public:
  explicit WindowStateStore(std::filesystem::path file);

  // A missing or unreadable file reads as no saved state.
  WindowStates load() const;
  // Replaces the file atomically, so a crash never leaves half a file.
  Result<void> save(const WindowStates& states) const;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

// Applies the saved state (or the first-run default) to a freshly created, hidden window.
// Shows and focuses it unless the saved state says it was hidden.
void restore_window(platform::Shell& shell, const std::string& label, const std::optional<SavedWindowState>& saved);

// Reads a window's current state; nothing for an untracked or missing window.
std::optional<SavedWindowState> capture_window(const platform::Shell& shell, const std::string& label,
                                               const std::optional<SavedWindowState>& previous);

// Records every open tracked window, keeping saved entries of windows that are not open.
Result<void> record_windows(const platform::Shell& shell, const WindowStateStore& store);

}  // namespace mirel::app
