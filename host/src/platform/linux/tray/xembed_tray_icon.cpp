/*
 * Provides the XEmbed fallback. `tray_manager_present` checks, only on X11, whether any client
 * owns the default screen's system-tray selection. The icon class wraps a GtkStatusIcon that sends
 * a left-button release to `on_activate` and the popup-menu signal to the shared PopupMenu. That
 * PopupMenu is held by reference, so it must outlive the icon.
 */
#include "platform/linux/tray/xembed_tray_icon.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

// GtkStatusIcon is the only XEmbed tray API GTK 3 has; it is deprecated for that reason alone.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace mirel::platform::linux_impl {

bool XembedTrayIcon::tray_manager_present() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  GdkScreen* screen = gdk_display_get_default_screen(display);
  // For example, screen 0 gives "_NET_SYSTEM_TRAY_S0".
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  // With False, XInternAtom creates the atom if it is missing. An owner of None means no tray
  // manager.
  return XGetSelectionOwner(xdisplay, XInternAtom(xdisplay, selection.c_str(), False)) != None;
}

XembedTrayIcon::XembedTrayIcon(GdkPixbuf* icon, const std::string& title, const std::string& tooltip,
                               std::function<void()> on_activate, PopupMenu& menu)
    : icon_(G_OBJECT(icon ? gtk_status_icon_new_from_pixbuf(icon) : gtk_status_icon_new())),
      on_activate_(std::move(on_activate)),
      menu_(menu) {
  auto* status = GTK_STATUS_ICON(icon_);
  gtk_status_icon_set_title(status, title.c_str());
  gtk_status_icon_set_tooltip_text(status, tooltip.c_str());
  g_signal_connect(status, "button-release-event", G_CALLBACK(released), this);
  g_signal_connect(status, "popup-menu", G_CALLBACK(popup), this);
  gtk_status_icon_set_visible(status, TRUE);
}

XembedTrayIcon::~XembedTrayIcon() {
  // Handlers are disconnected before the unref so no signal can reach a destroyed `this`.
  g_signal_handlers_disconnect_by_data(icon_, this);
  g_object_unref(icon_);
}

// A left click, on release, brings the panel back; other buttons are left to the menu.
gboolean XembedTrayIcon::released(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<XembedTrayIcon*>(data);
  // Returning FALSE lets GTK keep handling the event, so other buttons still reach the popup-menu
  // signal.
  if (event->button == 1 && event->type == GDK_BUTTON_RELEASE && self->on_activate_) self->on_activate_();
  return FALSE;
}

void XembedTrayIcon::popup(GtkStatusIcon*, guint, guint, gpointer data) {
  // In LinuxTray, `popup_` is declared before `xembed_`, so the menu is destroyed after this icon.
  static_cast<XembedTrayIcon*>(data)->menu_.popup();
}

}  // namespace mirel::platform::linux_impl

G_GNUC_END_IGNORE_DEPRECATIONS
