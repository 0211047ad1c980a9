/*
 * Turns a platform icon into a PNG data URL. The byte order is changed to RGBA, alpha is taken
 * from the mask when the colour bitmap carries none, and the result is PNG-encoded and
 * base64-encoded.
 */
#include "screen/icon_pixels.h"

#include <algorithm>

#include "common/base64.h"
#include "common/png.h"

namespace mirel::screen {

IconRgba icon_rgba(const platform::IconBitmaps& icon) {
  IconRgba rgba = icon.color;
  bool any_alpha = false;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    // Swapping bytes 0 and 2 of each pixel turns BGRA into RGBA.
    std::swap(rgba[i], rgba[i + 2]);
    any_alpha = any_alpha || rgba[i + 3] != 0;
  }
  // All-zero alpha means the bitmap has no alpha channel; without the mask pass the icon would be
  // fully transparent.
  if (!any_alpha) {
    // Only the first byte of each mask pixel is read, at the same offset as the colour pixel.
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i + 3] = icon.mask && (*icon.mask)[i] != 0 ? 0 : 255;
  }
  return rgba;
}

std::optional<std::string> icon_data_url(const IconRgba& rgba) {
  auto png = encode_png_rgba(platform::kIconSize, platform::kIconSize, rgba);
  if (!png) return std::nullopt;
  return "data:image/png;base64," + base64(*png);
}

}  // namespace mirel::screen
