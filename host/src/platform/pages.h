#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::platform {

// One embedded asset, decompressed.
struct Asset {
  std::string mime;
  std::vector<std::uint8_t> bytes;
};

// What a window looks like when it is created.
struct WindowSpec {
  std::string label;
  std::string page;  // asset path, e.g. "index.html"
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool resizable = true;
  bool decorations = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool focusable = true;
  bool center = true;
  // Logical position of the window; unset lets `center` or the window manager place it.
  std::optional<int> x;
  std::optional<int> y;
  // Whether the window takes focus when it is first shown.
  bool focus_on_show = true;
};

enum class WindowEvent { FocusGained, FocusLost, ScaleChanged, ThemeChanged, CloseRequested, Destroyed };

// How pages are served and how their calls reach the bridge.
struct PageHost {
  std::string origin;  // "mirel://app"
  std::string content_security_policy;
  std::function<std::optional<Asset>(std::string_view path)> asset;
  // A page message, with the caller's window label; `reply` must be called once, on the main thread.
  std::function<void(const std::string& label, std::string message, std::function<void(const std::string&)> reply)>
      on_message;
  // Link targets the page may hand to the browser when it navigates away.
  std::function<bool(const std::string& url)> may_open_externally;
};

}  // namespace mirel::platform
