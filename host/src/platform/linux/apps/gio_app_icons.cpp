/*
 * Finds the desktop entry that launches an executable and renders its icon as a 32 x 32
 * blue-green-red-alpha bitmap. extract canonicalises the path, then find_entry walks every
 * applications directory, ranks each entry with match_rank and keeps the best. The entry's icon is
 * looked up in a private icon theme searching the same data directories, run through on_main_ when
 * given since it uses GTK. to_bitmaps shrinks the result to fit, centres it on a transparent
 * canvas and reorders the channels.
 */
#include "platform/linux/apps/gio_app_icons.h"

#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/linux/base/gobject_ptr.h"

namespace mirel::platform::linux_impl {

namespace {

namespace fs = std::filesystem;

// Resolves symlinks to an absolute path; when that fails, for example on a missing file, the input
// comes back unchanged and comparisons use the literal text.
std::string real_path(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// ASCII case folding; the unsigned char cast keeps tolower defined for bytes above 127.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// How well a desktop entry names the executable: 0 not at all, higher is better.
int match_rank(GDesktopAppInfo* info, const fs::path& desktop_file, const std::string& image,
               const std::string& image_name) {
  // Hidden entries never match.
  if (g_desktop_app_info_get_is_hidden(info)) return 0;
  if (const char* exec = g_app_info_get_executable(G_APP_INFO(info)); exec && *exec) {
    // Resolves a bare Exec name through PATH; an absolute executable path is accepted as is, and
    // both are compared after resolving symlinks.
    GCharPtr program(g_find_program_in_path(exec));
    if (program && real_path(program.get()) == image) return 4;
    if (fs::path(exec).filename() == image_name) return 3;
  }
  // Example: Foo.desktop whose Exec is a wrapper script for /opt/foo/foo ranks 2 through its file
  // name.
  if (lower(desktop_file.stem().string()) == lower(image_name)) return 2;
  if (const char* wm_class = g_desktop_app_info_get_startup_wm_class(info);
      wm_class && lower(wm_class) == lower(image_name))
    return 1;
  return 0;
}

// Keeps the first entry with the highest rank, so on ties the earlier data directory wins; rank 4
// cannot be beaten and ends the search at once.
GObjectPtr<GDesktopAppInfo> find_entry(const std::vector<std::string>& data_dirs, const std::string& image) {
  const std::string image_name = fs::path(image).filename().string();
  GObjectPtr<GDesktopAppInfo> best;
  int best_rank = 0;
  for (const auto& dir : data_dirs) {
    std::error_code error;
    const fs::path applications = fs::path(dir) / "applications";
    // An error, such as a missing directory, ends that directory's walk and moves on to the next
    // one.
    for (fs::recursive_directory_iterator it(applications, error), end; !error && it != end; it.increment(error)) {
      if (it->path().extension() != ".desktop") continue;
      GObjectPtr<GDesktopAppInfo> info(g_desktop_app_info_new_from_filename(it->path().c_str()));
      if (!info) continue;
      const int rank = match_rank(info.get(), it->path(), image, image_name);
      if (rank > best_rank) {
        best_rank = rank;
        best = std::move(info);
        if (rank == 4) return best;
      }
    }
  }
  return best;
}

// The pixbuf centred on a transparent 32 x 32 canvas, as blue-green-red-alpha rows.
std::optional<IconBitmaps> to_bitmaps(GdkPixbuf* loaded) {
  // Gives every pixel four bytes for the copy and conversion below; an image that already has
  // alpha is only referenced.
  GObjectPtr<GdkPixbuf> source(gdk_pixbuf_get_has_alpha(loaded) ? GDK_PIXBUF(g_object_ref(loaded))
                                                                : gdk_pixbuf_add_alpha(loaded, FALSE, 0, 0, 0));
  if (!source) return std::nullopt;
  int width = gdk_pixbuf_get_width(source.get());
  int height = gdk_pixbuf_get_height(source.get());
  if (width <= 0 || height <= 0) return std::nullopt;
  // Only shrinks, keeping the aspect ratio: 64 x 48 scales by 0.5 to 32 x 24, and max(1, …) keeps
  // a very thin image at least one pixel wide.
  if (width > kIconSize || height > kIconSize) {
    const double scale = std::min(double(kIconSize) / width, double(kIconSize) / height);
    width = std::max(1, int(width * scale));
    height = std::max(1, int(height * scale));
    source.reset(gdk_pixbuf_scale_simple(source.get(), width, height, GDK_INTERP_BILINEAR));
    if (!source) return std::nullopt;
  }
  GObjectPtr<GdkPixbuf> canvas(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kIconSize, kIconSize));
  if (!canvas) return std::nullopt;
  // Zero makes every canvas pixel transparent black.
  gdk_pixbuf_fill(canvas.get(), 0);
  // Centres the picture: 32 x 24 lands at offset (0, 4).
  gdk_pixbuf_copy_area(source.get(), 0, 0, width, height, canvas.get(), (kIconSize - width) / 2,
                       (kIconSize - height) / 2);

  IconBitmaps icon;
  const guchar* pixels = gdk_pixbuf_read_pixels(canvas.get());
  // Canvas rows are rowstride bytes apart, which may exceed 4 x width; the output is tightly
  // packed.
  const int stride = gdk_pixbuf_get_rowstride(canvas.get());
  bool visible = false;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const guchar* p = pixels + y * stride + x * 4;
      std::uint8_t* out = icon.color.data() + (y * kIconSize + x) * 4;
      // Red and blue swap places; green and alpha stay.
      out[0] = p[2];
      out[1] = p[1];
      out[2] = p[0];
      out[3] = p[3];
      visible = visible || p[3] != 0;
    }
  }
  // A wholly transparent picture is no icon (the alpha-from-mask rule would paint it opaque).
  if (!visible) return std::nullopt;
  return icon;
}

}  // namespace

GioAppIcons::GioAppIcons(std::vector<std::string> data_dirs, std::string theme, OnMain on_main)
    : data_dirs_(std::move(data_dirs)), theme_(std::move(theme)), on_main_(std::move(on_main)) {
  // Empty data directories become the user's data directory first, then the system ones in XDG
  // order.
  if (data_dirs_.empty()) {
    data_dirs_.push_back(g_get_user_data_dir());
    for (const gchar* const* dir = g_get_system_data_dirs(); *dir; ++dir) data_dirs_.push_back(*dir);
  }
}

std::optional<IconBitmaps> GioAppIcons::extract(const std::string& image_path) {
  // Canonicalising here lets rank 4 compare resolved paths on both sides.
  auto entry = find_entry(data_dirs_, real_path(image_path));
  if (!entry) return std::nullopt;
  // The icon is owned by the entry, which stays alive until extract returns.
  GIcon* gicon = g_app_info_get_icon(G_APP_INFO(entry.get()));
  if (!gicon) return std::nullopt;

  std::optional<IconBitmaps> icon;
  // Captures by reference, which holds because on_main_ runs render and waits before returning.
  auto render = [&] {
    // A theme of our own per lookup, so the desktop's theme and search path stay untouched.
    GObjectPtr<GtkIconTheme> theme(gtk_icon_theme_new());
    // `paths` owns the strings so the pointers in `search` stay valid while the search path is
    // set.
    std::vector<std::string> paths;
    for (const auto& dir : data_dirs_) {
      paths.push_back(dir + "/icons");
      paths.push_back(dir + "/pixmaps");
    }
    std::vector<const gchar*> search;
    for (const auto& path : paths) search.push_back(path.c_str());
    gtk_icon_theme_set_search_path(theme.get(), search.data(), static_cast<gint>(search.size()));
    if (!theme_.empty()) gtk_icon_theme_set_custom_theme(theme.get(), theme_.c_str());

    GObjectPtr<GtkIconInfo> info(
        gtk_icon_theme_lookup_by_gicon(theme.get(), gicon, kIconSize, GTK_ICON_LOOKUP_FORCE_SIZE));
    if (!info) return;
    GError* error = nullptr;
    GObjectPtr<GdkPixbuf> pixbuf(gtk_icon_info_load_icon(info.get(), &error));
    // A load failure leaves `icon` empty and extract returns nothing.
    if (error) g_error_free(error);
    if (pixbuf) icon = to_bitmaps(pixbuf.get());
  };
  if (on_main_)
    on_main_(render);
  else
    render();
  return icon;
}

}  // namespace mirel::platform::linux_impl
