/*
 * Chooses the tray backend once, at construction. It first exports a dbusmenu and a
 * StatusNotifierItem on the session bus, and stops there when a StatusNotifierWatcher owns its
 * name. Otherwise it uses an XEmbed icon if an X11 tray manager exists. Otherwise it records in
 * `unavailable_` why nothing shows. Both backends send menu choices and activation to the spec's
 * callbacks, and share the GTK popup menu.
 */
#include "platform/linux/tray/linux_tray.h"

#include "platform/linux/tray/icon_pixmap.h"

namespace mirel::platform::linux_impl {

namespace {

// On failure it returns null and fills `why` with GLib's message or a default. The caller owns the
// returned connection.
GDBusConnection* session_bus(std::string& why) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    why = error ? error->message : "no session bus";
    if (error) g_error_free(error);
  }
  return bus;
}

// A failed or timed-out call counts as "not owned".
bool name_has_owner(GDBusConnection* bus, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

}  // namespace

LinuxTray::LinuxTray(TraySpec spec)
    : spec_(std::move(spec)), icon_(decode_icon(spec_.icon_png)), popup_(spec_.menu, [this](const std::string& id) {
        if (spec_.on_menu) spec_.on_menu(id);
      }) {
  const auto on_menu = [this](const std::string& id) {
    if (spec_.on_menu) spec_.on_menu(id);
  };
  const auto on_activate = [this] {
    if (spec_.on_activate) spec_.on_activate();
  };

  std::string bus_problem;
  GObjectPtr<GDBusConnection> bus(session_bus(bus_problem));
  bool watched = false;
  if (bus) {
    menu_ = std::make_unique<DbusMenu>(spec_.menu, on_menu);
    auto exported = menu_->export_on(bus.get());
    StatusNotifierItem::Description description{
        spec_.id, spec_.title, spec_.tooltip, icon_pixmaps(icon_.get()), DbusMenu::kPath, on_activate, [this] {
          popup_.popup();
        }};
    if (exported) {
      item_ = std::make_unique<StatusNotifierItem>(bus.get(), std::move(description));
      // If start fails, the item is dropped and its error is kept for the final message. The
      // exported menu stays.
      if (auto started = item_->start(); !started) {
        bus_problem = started.error();
        item_.reset();
      } else {
        // Only this synchronous check decides whether to fall back. An item without a watcher
        // stays alive and registers later through its own name watch.
        watched = name_has_owner(bus.get(), StatusNotifierItem::kWatcher);
      }
    } else {
      // No item took over the floating pixmap list, so sinking and then unreffing frees it.
      g_variant_unref(g_variant_ref_sink(description.pixmaps));
      bus_problem = exported.error();
    }
  }
  if (watched) return;
  if (XembedTrayIcon::tray_manager_present()) {
    xembed_ = std::make_unique<XembedTrayIcon>(icon_.get(), spec_.title, spec_.tooltip, on_activate, popup_);
    return;
  }
  // The message differs depending on whether a bus step failed or the bus simply had no watcher.
  unavailable_ = bus_problem.empty() ? "no StatusNotifierWatcher on the session bus and no XEmbed system tray"
                                     : "no usable session bus (" + bus_problem + ") and no XEmbed system tray";
}

LinuxTray::~LinuxTray() = default;

}  // namespace mirel::platform::linux_impl
