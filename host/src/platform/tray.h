#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mirel::platform {

// One entry of the tray menu; a separator has no id and no text.
struct TrayMenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
  bool separator = false;
};

// The notification-area icon: what it shows and where its clicks go (on the main thread).
struct TraySpec {
  std::string id;
  std::string title;
  std::string tooltip;
  std::vector<std::uint8_t> icon_png;  // empty: the icon is built without an image
  std::vector<TrayMenuItem> menu;
  std::function<void()> on_activate;                   // primary click, on release
  std::function<void(const std::string& id)> on_menu;  // a menu item was chosen
};

}  // namespace mirel::platform
