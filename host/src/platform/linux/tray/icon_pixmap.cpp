/*
 * Turns the application's PNG into the StatusNotifierItem icon list. `decode_icon` loads the bytes
 * into a GdkPixbuf. `icon_pixmaps` rescales that pixbuf to five square sizes and repacks each one
 * from RGBA rows into packed ARGB bytes.
 */
#include "platform/linux/tray/icon_pixmap.h"

namespace mirel::platform::linux_impl {

GObjectPtr<GdkPixbuf> decode_icon(const std::vector<std::uint8_t>& png) {
  if (png.empty()) return nullptr;
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  // The loader has to be closed before it hands out a complete image; a failed write or close
  // gives null.
  if (!gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr) ||
      !gdk_pixbuf_loader_close(loader.get(), nullptr))
    return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  // The pixbuf belongs to the loader, which is released on return, so the caller gets its own
  // reference.
  return GObjectPtr<GdkPixbuf>(pixbuf ? GDK_PIXBUF(g_object_ref(pixbuf)) : nullptr);
}

namespace {

GVariant* argb_pixmap(GdkPixbuf* source, int size) {
  GObjectPtr<GdkPixbuf> scaled(gdk_pixbuf_scale_simple(source, size, size, GDK_INTERP_BILINEAR));
  // Adding alpha makes every pixel 4 bytes, whether or not the PNG had alpha, so the loop can step
  // by 4. FALSE means no colour is made transparent.
  GObjectPtr<GdkPixbuf> rgba(gdk_pixbuf_add_alpha(scaled.get(), FALSE, 0, 0, 0));
  const int stride = gdk_pixbuf_get_rowstride(rgba.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba.get());
  std::vector<guchar> argb;
  argb.reserve(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    // Rows can be padded past size*4 bytes, so each row is found by stride and only its first
    // size*4 bytes are read. For example, at size 22 that is 88 bytes.
    const guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < size; ++x) {
      const guchar* p = row + x * 4;
      // RGBA becomes A,R,G,B: opaque red (255,0,0,255) turns into (255,255,0,0).
      argb.insert(argb.end(), {p[3], p[0], p[1], p[2]});
    }
  }
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
  return g_variant_new("(ii@ay)", size, size, bytes);
}

}  // namespace

GVariant* icon_pixmaps(GdkPixbuf* icon) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  // One entry per size. A null icon leaves the array empty, but it is still a valid value.
  if (icon)
    for (int size : {22, 32, 48, 64, 128}) g_variant_builder_add_value(&builder, argb_pixmap(icon, size));
  return g_variant_builder_end(&builder);
}

}  // namespace mirel::platform::linux_impl
