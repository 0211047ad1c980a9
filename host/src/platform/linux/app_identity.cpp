#include "platform/linux/app_identity.h"

#include <gtk/gtk.h>

#include "platform/linux/gobject_ptr.h"

namespace mirel::platform::linux_impl {

void set_program_name(const std::string& identifier) { g_set_prgname(identifier.c_str()); }

void set_window_identity(const std::string& product_name, const std::vector<std::string_view>& icon_pngs) {
  gdk_set_program_class(product_name.c_str());
  g_set_application_name(product_name.c_str());
  GList* icons = nullptr;
  for (std::string_view png : icon_pngs) {
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) continue;
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
    // Closed on every path: an unclosed loader complains when it is freed.
    const bool read = gdk_pixbuf_loader_close(loader.get(), nullptr) && written;
    if (GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr)
      icons = g_list_append(icons, g_object_ref(pixbuf));
  }
  // The list keeps its own references; a build without icons keeps the theme's default.
  if (icons) gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

}  // namespace mirel::platform::linux_impl
