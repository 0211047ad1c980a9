#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "common/result.h"
#include "platform/linux/base/gobject_ptr.h"

namespace mirel::platform::linux_impl {

// The freedesktop StatusNotifierItem: the icon today's panels show (KDE, GNOME with the
// AppIndicator extension, XFCE, Cinnamon). It owns a bus name, exports the item, and registers
// with the panel's StatusNotifierWatcher whenever one is on the bus.
class StatusNotifierItem {
 public:
  struct Description {
    std::string id;
    std::string title;
    std::string tooltip;
    GVariant* pixmaps = nullptr;  // a(iiay), floating or owned; taken over
    std::string menu_path;
    std::function<void()> on_activate;
    std::function<void()> on_context_menu;
  };

  static constexpr const char* kPath = "/StatusNotifierItem";
  static constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";

  StatusNotifierItem(GDBusConnection* connection, Description description);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Exports the item and starts watching for a watcher.
  Result<void> start();
  const std::string& bus_name() const { return bus_name_; }

 private:
  static void call(GDBusConnection*, const char* sender, const char* path, const char* interface, const char* method,
                   GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data);
  static GVariant* property(GDBusConnection*, const char* sender, const char* path, const char* interface,
                            const char* name, GError** error, gpointer data);
  static void name_acquired(GDBusConnection*, const char* name, gpointer data);
  static void watcher_appeared(GDBusConnection*, const char* name, const char* owner, gpointer data);
  void register_with_watcher();

  GObjectPtr<GDBusConnection> connection_;
  Description description_;
  std::string bus_name_;
  guint registration_ = 0;
  guint name_owner_ = 0;
  guint watcher_watch_ = 0;
  bool name_owned_ = false;
  bool watcher_present_ = false;
  GObjectPtr<GCancellable> cancellable_;
};

}  // namespace mirel::platform::linux_impl
