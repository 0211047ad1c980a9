/*
 * Exports a fixed tray menu over D-Bus with the dbusmenu interface described by the embedded
 * introspection XML. Item ids are positions: 0 is the root, and id n stands for items_[n-1], so
 * the layout, property and event handlers all index the same vector. export_on must succeed before
 * any call can arrive. A click then reaches on_choice with the item's own id string. The revision
 * stays constant, so clients are never told of a change.
 */
#include "platform/linux/tray/dbus_menu.h"

namespace mirel::platform::linux_impl {

namespace {

constexpr const char* kInterface = "com.canonical.dbusmenu";
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ia{sv})" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";
// The menu never changes.
constexpr guint32 kRevision = 1;

// dbusmenu reads "_" as a mnemonic marker.
std::string menu_label(const std::string& text) {
  std::string label;
  // Each underscore is doubled so that it shows literally: "a_b" becomes "a__b".
  for (char c : text) {
    label += c;
    if (c == '_') label += '_';
  }
  return label;
}

}  // namespace

DbusMenu::DbusMenu(std::vector<TrayMenuItem> items, std::function<void(const std::string&)> on_choice)
    : items_(std::move(items)), on_choice_(std::move(on_choice)) {}

// Skipped when registration_ is zero, as after a failed registration; otherwise this stops call
// and property from reaching a destroyed object.
DbusMenu::~DbusMenu() {
  if (registration_) g_dbus_connection_unregister_object(connection_, registration_);
}

Result<void> DbusMenu::export_on(GDBusConnection* connection) {
  // Only method calls and property reads are served; the interface has no writable property.
  static const GDBusInterfaceVTable vtable{call, property, nullptr, {}};
  GError* error = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
  if (!node) {
    std::string message = error->message;
    g_error_free(error);
    return fail(message);
  }
  // interfaces[0] is the single interface in the XML; the registration keeps its own reference, so
  // the node can be released right after.
  registration_ =
      g_dbus_connection_register_object(connection, kPath, node->interfaces[0], &vtable, this, nullptr, &error);
  g_dbus_node_info_unref(node);
  if (!registration_) {
    std::string message = error->message;
    g_error_free(error);
    return fail(message);
  }
  // connection_ is set only on success, together with a non-zero registration_.
  connection_ = connection;
  return {};
}

// Item ids are offset by one from items_, so id 2 reads items_[1]. The root, id 0, only says that
// it shows a submenu; the caller must already have checked the id.
GVariant* DbusMenu::item_properties(int id) const {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  if (id == 0) {
    g_variant_builder_add(&builder, "{sv}", "children-display", g_variant_new_string("submenu"));
    return g_variant_builder_end(&builder);
  }
  const auto& item = items_[static_cast<std::size_t>(id - 1)];
  if (item.separator) {
    g_variant_builder_add(&builder, "{sv}", "type", g_variant_new_string("separator"));
  } else {
    g_variant_builder_add(&builder, "{sv}", "label", g_variant_new_string(menu_label(item.text).c_str()));
    g_variant_builder_add(&builder, "{sv}", "enabled", g_variant_new_boolean(item.enabled));
  }
  g_variant_builder_add(&builder, "{sv}", "visible", g_variant_new_boolean(TRUE));
  return g_variant_builder_end(&builder);
}

// Only the root lists children, one variant per item in order, so a menu of three items yields (0,
// root props, [1, 2, 3]), where no child has children of its own.
GVariant* DbusMenu::item_layout(int id) const {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (id == 0)
    for (int child = 1; child <= static_cast<int>(items_.size()); ++child)
      g_variant_builder_add(&children, "v", item_layout(child));
  // The floating property dictionary and the children builder are both consumed here.
  return g_variant_new("(i@a{sv}av)", id, item_properties(id), &children);
}

// Returns false only for an id that valid rejects; events other than clicked, and clicks on the
// root, on separators or on disabled items, are accepted but do nothing.
bool DbusMenu::clicked(int id, const std::string& event) const {
  if (!valid(id)) return false;
  if (id == 0 || event != "clicked") return true;
  const auto& item = items_[static_cast<std::size_t>(id - 1)];
  if (!item.separator && item.enabled && on_choice_) on_choice_(item.id);
  return true;
}

void DbusMenu::call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
                    GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<DbusMenu*>(data);
  // Dispatches on the method name; each branch replies exactly once on the invocation.
  const std::string name = method;
  // The requested depth and property names are not used: the reply always carries every property,
  // and from the root it carries the whole tree.
  if (name == "GetLayout") {
    gint32 parent = 0, depth = 0;
    g_variant_get(parameters, "(ii@as)", &parent, &depth, nullptr);
    if (!self->valid(parent)) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs", "No such item");
      return;
    }
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(u@(ia{sv}av))", kRevision, self->item_layout(parent)));
  } else if (name == "GetGroupProperties") {
    GVariant* ids = nullptr;
    g_variant_get(parameters, "(@aias)", &ids, nullptr);
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ia{sv})"));
    const gsize count = g_variant_n_children(ids);
    const auto add = [&](int id) { g_variant_builder_add(&builder, "(i@a{sv})", id, self->item_properties(id)); };
    // An empty id list means every item, so with three items the reply covers ids 0 through 3; ids
    // that valid rejects are left out silently.
    if (count == 0) {
      for (int id = 0; id <= static_cast<int>(self->items_.size()); ++id) add(id);
    }
    for (gsize i = 0; i < count; ++i) {
      gint32 id = 0;
      g_variant_get_child(ids, i, "i", &id);
      if (self->valid(id)) add(id);
    }
    g_variant_unref(ids);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &builder));
  } else if (name == "GetProperty") {
    gint32 id = 0;
    const char* key = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &key);
    GVariant* value = self->valid(id) ? self->item_properties(id) : nullptr;
    GVariant* found = value ? g_variant_lookup_value(value, key, nullptr) : nullptr;
    // Sinking and then unreffing frees the floating dictionary; found holds its own reference and
    // is released once the reply has taken it.
    if (value) g_variant_unref(g_variant_ref_sink(value));
    if (!found) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                                 "No such property");
      return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", found));
    g_variant_unref(found);
  } else if (name == "Event") {
    gint32 id = 0;
    const char* event = nullptr;
    // The data and timestamp arguments are skipped with null targets.
    g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
    const std::string event_id = event;
    if (!self->valid(id)) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs", "No such item");
      return;
    }
    // Answer first: the choice may end the process.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    (void)self->clicked(id, event_id);
  } else if (name == "EventGroup") {
    GVariant* events = nullptr;
    g_variant_get(parameters, "(@a(isvu))", &events);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    // The event names are copied into this vector because events is released before the clicks
    // run; as in Event, the reply, listing the rejected ids, goes out first.
    std::vector<std::pair<int, std::string>> valid;
    for (gsize i = 0; i < g_variant_n_children(events); ++i) {
      gint32 id = 0;
      const char* event = nullptr;
      g_variant_get_child(events, i, "(i&svu)", &id, &event, nullptr, nullptr);
      if (self->valid(id))
        valid.emplace_back(id, event);
      else
        g_variant_builder_add(&errors, "i", id);
    }
    g_variant_unref(events);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    for (const auto& [id, event] : valid) (void)self->clicked(id, event);
  } else if (name == "AboutToShow") {
    // The menu never changes, so no item ever needs an update.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (name == "AboutToShowGroup") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", nullptr, nullptr));
  } else {
    // Any other method name is answered with UnknownMethod carrying that name.
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
  }
}

// Properties are constants of the interface, so the user data is unused; an unknown name fails
// with G_DBUS_ERROR_UNKNOWN_PROPERTY.
GVariant* DbusMenu::property(GDBusConnection*, const char*, const char*, const char*, const char* name, GError** error,
                             gpointer) {
  const std::string key = name;
  if (key == "Version") return g_variant_new_uint32(3);
  if (key == "TextDirection") return g_variant_new_string("ltr");
  if (key == "Status") return g_variant_new_string("normal");
  if (key == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s on %s", name, kInterface);
  return nullptr;
}

}  // namespace mirel::platform::linux_impl
