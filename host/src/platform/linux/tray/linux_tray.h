#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/linux/base/gobject_ptr.h"
#include "platform/linux/tray/dbus_menu.h"
#include "platform/linux/tray/popup_menu.h"
#include "platform/linux/tray/status_notifier_item.h"
#include "platform/linux/tray/xembed_tray_icon.h"
#include "platform/tray.h"

namespace mirel::platform::linux_impl {

// The tray icon on Linux: a StatusNotifierItem with a dbusmenu menu when the session bus has a
// watcher, else an XEmbed icon when the screen has a tray, else none for now (the item stays
// exported and registers as soon as a panel with a watcher starts).
class LinuxTray {
 public:
  explicit LinuxTray(TraySpec spec);
  ~LinuxTray();
  LinuxTray(const LinuxTray&) = delete;
  LinuxTray& operator=(const LinuxTray&) = delete;

  // Why no icon shows yet, or nothing when one does.
  const std::optional<std::string>& unavailable() const { return unavailable_; }

 private:
  TraySpec spec_;
  GObjectPtr<GdkPixbuf> icon_;
  PopupMenu popup_;
  std::unique_ptr<DbusMenu> menu_;
  std::unique_ptr<StatusNotifierItem> item_;
  std::unique_ptr<XembedTrayIcon> xembed_;
  std::optional<std::string> unavailable_;
};

}  // namespace mirel::platform::linux_impl
