/*
 * Puts the StatusNotifierItem on the bus. The constructor holds the connection and takes over the
 * pixmap list. start() registers the object from the introspection XML at kPath, asks for a
 * per-process bus name, and watches for the watcher's name. The item registers with the watcher
 * only after both the name is acquired and the watcher is seen. Whichever callback comes second
 * triggers it, and it repeats each time the watcher appears again. Property reads are answered
 * from the Description; method calls get an immediate empty reply.
 */
#include "platform/linux/tray/status_notifier_item.h"

#include <unistd.h>

#include <cstdio>

namespace mirel::platform::linux_impl {

namespace {

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
</node>)xml";

GVariant* empty_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

}  // namespace

// For example, pid 4321 gives the bus name "org.kde.StatusNotifierItem-4321-1".
StatusNotifierItem::StatusNotifierItem(GDBusConnection* connection, Description description)
    : connection_(G_DBUS_CONNECTION(g_object_ref(connection))),
      description_(std::move(description)),
      bus_name_("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1"),
      cancellable_(g_cancellable_new()) {
  // A null list becomes an empty array, so IconPixmap always has a value. The sunk reference is
  // released in the destructor.
  if (!description_.pixmaps) description_.pixmaps = empty_pixmaps();
  g_variant_ref_sink(description_.pixmaps);
}

StatusNotifierItem::~StatusNotifierItem() {
  // Cancelling first makes a pending RegisterStatusNotifierItem reply finish as CANCELLED, which
  // the callback does not print.
  g_cancellable_cancel(cancellable_.get());
  if (watcher_watch_) g_bus_unwatch_name(watcher_watch_);
  if (name_owner_) g_bus_unown_name(name_owner_);
  if (registration_) g_dbus_connection_unregister_object(connection_.get(), registration_);
  g_variant_unref(description_.pixmaps);
}

Result<void> StatusNotifierItem::start() {
  // There is no set_property handler, matching the read-only properties in the XML.
  static const GDBusInterfaceVTable vtable{call, property, nullptr, {}};
  GError* error = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
  if (!node) {
    std::string message = error->message;
    g_error_free(error);
    return fail(message);
  }
  registration_ =
      g_dbus_connection_register_object(connection_.get(), kPath, node->interfaces[0], &vtable, this, nullptr, &error);
  g_dbus_node_info_unref(node);
  if (!registration_) {
    std::string message = error->message;
    g_error_free(error);
    return fail(message);
  }
  // Acquiring the name is reported asynchronously through name_acquired; losing it has no handler.
  name_owner_ = g_bus_own_name_on_connection(connection_.get(), bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                             name_acquired, nullptr, this, nullptr);
  // GIO also calls watcher_appeared when the watcher already owns its name. With no vanished
  // handler, `watcher_present_` stays true after a panel leaves.
  watcher_watch_ = g_bus_watch_name_on_connection(connection_.get(), kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                  watcher_appeared, nullptr, this, nullptr);
  return {};
}

void StatusNotifierItem::name_acquired(GDBusConnection*, const char*, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  self->name_owned_ = true;
  self->register_with_watcher();
}

// A panel that starts (or restarts) after us learns about the item here.
void StatusNotifierItem::watcher_appeared(GDBusConnection*, const char*, const char*, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  self->watcher_present_ = true;
  self->register_with_watcher();
}

void StatusNotifierItem::register_with_watcher() {
  // Both flags are required. For example, if the watcher is seen first, nothing happens until
  // name_acquired calls this again.
  if (!name_owned_ || !watcher_present_) return;
  // No reply type is given and the callback gets no user data, so a late reply never touches a
  // destroyed item.
  g_dbus_connection_call(
      connection_.get(), kWatcher, "/StatusNotifierWatcher", kWatcher, "RegisterStatusNotifierItem",
      g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) g_variant_unref(reply);
        if (error) {
          // Cancellation comes only from the destructor and stays silent; any other error is
          // logged.
          if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            std::fprintf(stderr, "mirel: the panel refused the tray icon: %s\n", error->message);
          g_error_free(error);
        }
      },
      nullptr);
}

void StatusNotifierItem::call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
                              GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  const std::string name = method;
  // Every method gets its empty reply before any callback runs. SecondaryActivate and Scroll do
  // nothing beyond that.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // The primary click brings the panel back; the menu opens only on the secondary one.
  if (name == "Activate" && self->description_.on_activate) self->description_.on_activate();
  if (name == "ContextMenu" && self->description_.on_context_menu) self->description_.on_context_menu();
}

GVariant* StatusNotifierItem::property(GDBusConnection*, const char*, const char*, const char*, const char* name,
                                       GError** error, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  const auto& d = self->description_;
  const std::string key = name;
  // Category and Status are fixed; only id, title, tooltip, pixmaps and menu path come from the
  // Description.
  if (key == "Category") return g_variant_new_string("ApplicationStatus");
  if (key == "Id") return g_variant_new_string(d.id.c_str());
  if (key == "Title") return g_variant_new_string(d.title.c_str());
  if (key == "Status") return g_variant_new_string("Active");
  if (key == "WindowId") return g_variant_new_int32(0);
  // An added reference, so the stored list survives GDBus releasing the value it returns.
  if (key == "IconPixmap") return g_variant_ref(d.pixmaps);
  if (key == "OverlayIconPixmap" || key == "AttentionIconPixmap") return empty_pixmaps();
  // All icon names are empty, so the icon is offered only as pixmaps.
  if (key == "IconName" || key == "OverlayIconName" || key == "AttentionIconName" || key == "AttentionMovieName" ||
      key == "IconThemePath")
    return g_variant_new_string("");
  // In (sa(iiay)ss) the tooltip text fills the third field. The icon name, pixmaps and last field
  // are empty.
  if (key == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(), d.tooltip.c_str(), "");
  if (key == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (key == "Menu") return g_variant_new_object_path(d.menu_path.c_str());
  // Any name not handled above is reported as unknown instead of returning a value.
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
  return nullptr;
}

}  // namespace mirel::platform::linux_impl
