#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/tray.h"

namespace mirel::platform::linux_impl {

// The tray menu as a GTK menu, for hosts that ask the item to open its own menu (the XEmbed
// icon's right click, a StatusNotifierItem `ContextMenu` call).
class PopupMenu {
 public:
  PopupMenu(const std::vector<TrayMenuItem>& items, std::function<void(const std::string&)> on_choice);
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // Opens at the pointer.
  void popup();

 private:
  struct Entry {
    PopupMenu* menu;
    std::string id;
  };
  static void activated(GtkMenuItem*, gpointer data);

  GtkWidget* menu_;  // one reference held, sunk at construction
  std::vector<std::unique_ptr<Entry>> entries_;
  std::function<void(const std::string&)> on_choice_;
};

}  // namespace mirel::platform::linux_impl
