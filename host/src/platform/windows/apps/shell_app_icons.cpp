/*
 * Extracts the first icon of an executable at 32 x 32 and reads it back as raw pixels. The path is
 * widened and copied into a fixed 260-unit, zero-filled buffer, and one icon handle is requested.
 * The icon is then split into its color and mask bitmaps, and each is read through a memory device
 * context. Small RAII holders free the icon, both bitmaps and the DC on every return. A missing
 * color image fails the call, while a missing mask only leaves the mask empty.
 */
#include "platform/windows/apps/shell_app_icons.h"

#include <windows.h>

#include <cstring>
#include <utility>

#include "platform/windows/base/wide_text.h"

namespace mirel::platform::windows {
namespace {

// 260 units, so the longest accepted path is 259 units plus a terminating zero.
constexpr std::size_t kPathUnits = 260;

// Owns the extracted icon, so every early return in extract destroys it.
struct IconHandle {
  HICON icon = nullptr;
  ~IconHandle() {
    if (icon) DestroyIcon(icon);
  }
};

// Owns one bitmap from GetIconInfo, which hands the caller both bitmaps to delete.
struct BitmapHandle {
  HBITMAP bitmap = nullptr;
  ~BitmapHandle() {
    if (bitmap) DeleteObject(bitmap);
  }
};

// A memory DC compatible with the screen; dc stays null if creation fails, which read_pixels
// rejects.
struct MemoryDc {
  HDC dc = CreateCompatibleDC(nullptr);
  ~MemoryDc() {
    if (dc) DeleteDC(dc);
  }
};

// The bitmap as 32 x 32 top-down 32-bit pixels; false when it cannot be read.
bool read_pixels(HDC dc, HBITMAP bitmap, std::array<std::uint8_t, kIconBytes>& pixels) {
  // A null DC or bitmap, such as an icon without a color bitmap, reads as failure rather than
  // calling GetDIBits.
  if (!dc || !bitmap) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kIconSize;
  // A negative height asks for rows from the top down, so row 0 is the icon's top row.
  info.bmiHeader.biHeight = -kIconSize;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Succeeds only when all 32 scan lines were copied; a partial read counts as failure.
  return GetDIBits(dc, bitmap, 0, kIconSize, pixels.data(), &info, DIB_RGB_COLORS) == kIconSize;
}

}  // namespace

std::optional<IconBitmaps> ShellAppIcons::extract(const std::string& image_path) {
  const std::wstring wide = widen(image_path);
  // A path of 260 or more units would leave no room for the terminator, so it is refused up front.
  if (wide.size() >= kPathUnits) return std::nullopt;
  wchar_t path[kPathUnits] = {};
  std::memcpy(path, wide.data(), wide.size() * sizeof(wchar_t));

  IconHandle icon;
  // Asks for exactly one icon, index 0, at 32 x 32; 0 means none was found and all-ones means the
  // file could not be read.
  const UINT extracted = PrivateExtractIconsW(path, 0, kIconSize, kIconSize, &icon.icon, nullptr, 1, 0);
  if (extracted == 0 || extracted == 0xFFFFFFFF || !icon.icon) return std::nullopt;

  ICONINFO parts{};
  if (!GetIconInfo(icon.icon, &parts)) return std::nullopt;
  // Taking both bitmaps into holders at once ensures they are freed even when the color read
  // fails.
  BitmapHandle color{parts.hbmColor}, mask{parts.hbmMask};
  MemoryDc dc;

  IconBitmaps bitmaps;
  if (!read_pixels(dc.dc, color.bitmap, bitmaps.color)) return std::nullopt;
  std::array<std::uint8_t, kIconBytes> mask_pixels{};
  // The mask is optional: if it cannot be read, bitmaps.mask stays unset and the color image is
  // still returned.
  if (read_pixels(dc.dc, mask.bitmap, mask_pixels)) bitmaps.mask = mask_pixels;
  return bitmaps;
}

}  // namespace mirel::platform::windows
