#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "platform/linux/tray/popup_menu.h"

namespace mirel::platform::linux_impl {

// The older XEmbed system tray (GtkStatusIcon), for desktops whose panel has no
// StatusNotifierWatcher.
class XembedTrayIcon {
 public:
  // True when an XEmbed tray manager owns the screen's system-tray selection.
  static bool tray_manager_present();

  XembedTrayIcon(GdkPixbuf* icon, const std::string& title, const std::string& tooltip,
                 std::function<void()> on_activate, PopupMenu& menu);
  ~XembedTrayIcon();
  XembedTrayIcon(const XembedTrayIcon&) = delete;
  XembedTrayIcon& operator=(const XembedTrayIcon&) = delete;

 private:
  static gboolean released(GtkStatusIcon*, GdkEventButton* event, gpointer data);
  static void popup(GtkStatusIcon*, guint, guint, gpointer data);

  GObject* icon_;  // a GtkStatusIcon
  std::function<void()> on_activate_;
  PopupMenu& menu_;
};

}  // namespace mirel::platform::linux_impl
