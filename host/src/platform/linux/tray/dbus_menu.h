#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/tray.h"

namespace mirel::platform::linux_impl {

// Exports a fixed menu as com.canonical.dbusmenu, the menu half of a StatusNotifierItem: the panel
// draws it and reports clicks back through `Event`.
class DbusMenu {
 public:
  static constexpr const char* kPath = "/MenuBar";

  DbusMenu(std::vector<TrayMenuItem> items, std::function<void(const std::string& id)> on_choice);
  ~DbusMenu();
  DbusMenu(const DbusMenu&) = delete;
  DbusMenu& operator=(const DbusMenu&) = delete;

  Result<void> export_on(GDBusConnection* connection);

 private:
  static void call(GDBusConnection*, const char* sender, const char* path, const char* interface, const char* method,
                   GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data);
  static GVariant* property(GDBusConnection*, const char* sender, const char* path, const char* interface,
                            const char* name, GError** error, gpointer data);

  GVariant* item_properties(int id) const;
  GVariant* item_layout(int id) const;
  bool valid(int id) const { return id >= 0 && id <= static_cast<int>(items_.size()); }
  // A click on an item; false when there is no such item.
  bool clicked(int id, const std::string& event) const;

  std::vector<TrayMenuItem> items_;  // dbusmenu id = index + 1; 0 is the root
  std::function<void(const std::string&)> on_choice_;
  GDBusConnection* connection_ = nullptr;
  guint registration_ = 0;
};

}  // namespace mirel::platform::linux_impl
