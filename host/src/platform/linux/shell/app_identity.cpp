/*
 * Sets what desktops use to recognise the app's windows: the program name before GTK starts, then
 * the window class, the application name and a default icon list decoded from in-memory PNG data.
 */
#include "platform/linux/shell/app_identity.h"

#include <gtk/gtk.h>

#include <memory>

#include "platform/linux/base/gobject_ptr.h"

namespace mirel::platform::linux_impl {

void set_program_name(const std::string& identifier) { g_set_prgname(identifier.c_str()); }

void set_window_identity(const std::string& product_name, const std::vector<std::string_view>& icon_pngs) {
  gdk_set_program_class(product_name.c_str());
  g_set_application_name(product_name.c_str());
  std::vector<GObjectPtr<GdkPixbuf>> icons;
  // Each PNG is decoded on its own, and one that fails to load, write or close is skipped while
  // the rest still count.
  for (std::string_view png : icon_pngs) {
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) continue;
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
    // Closed on every path: an unclosed loader complains when it is freed.
    const bool read = gdk_pixbuf_loader_close(loader.get(), nullptr) && written;
    if (GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr)
      icons.emplace_back(GDK_PIXBUF(g_object_ref(pixbuf)));
  }
  // A build without icons keeps the theme's default. GTK takes its own references.
  if (icons.empty()) return;
  GList* list = nullptr;
  // Prepending from the back keeps the order of icon_pngs. The list only borrows the pixbufs, so
  // freeing it releases just the list cells.
  for (auto icon = icons.rbegin(); icon != icons.rend(); ++icon) list = g_list_prepend(list, icon->get());
  std::unique_ptr<GList, decltype(&g_list_free)> borrowed(list, g_list_free);
  gtk_window_set_default_icon_list(borrowed.get());
}

}  // namespace mirel::platform::linux_impl
