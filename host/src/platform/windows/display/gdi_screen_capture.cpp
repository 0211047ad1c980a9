/*
 * Reads screen pixels through GDI. monitors enumerates the displays through collect, monitor_at
 * finds the display under a point, and capture_area copies a rectangle of the virtual desktop into
 * an RGBA image. Each of these holds a DpiScope, so coordinates and pixels are physical.
 * capture_area blits the screen into a bitmap selected into a memory DC, deselects it, reads it
 * back as 32-bit top-down rows with GetDIBits, and then reorders the bytes.
 */
#include "platform/windows/display/gdi_screen_capture.h"
#include "platform/windows/base/wide_text.h"

#include <windows.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "platform/windows/base/hresult_text.h"
#include "platform/windows/display/dpi_scope.h"
#include "platform/windows/display/gdi_handles.h"

namespace mirel::platform::windows {

namespace {

// The monitor's rectangle as the DPI-aware caller sees it: physical pixels of the virtual desktop.
std::optional<CaptureMonitor> describe(HMONITOR monitor) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return std::nullopt;
  const RECT& r = info.rcMonitor;
  // Rejecting empty or inverted rectangles keeps the width and height positive before the unsigned
  // casts below.
  if (r.right <= r.left || r.bottom <= r.top) return std::nullopt;
  return CaptureMonitor{narrow(info.szDevice), r.left, r.top, static_cast<std::uint32_t>(r.right - r.left),
                        static_cast<std::uint32_t>(r.bottom - r.top)};
}

// The LPARAM carries the result vector. Monitors whose info cannot be read are skipped, and
// returning TRUE continues the enumeration.
BOOL CALLBACK collect(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  if (auto described = describe(monitor)) reinterpret_cast<std::vector<CaptureMonitor>*>(list)->push_back(*described);
  return TRUE;
}

// BGRX as GetDIBits gives it to R, G, B and an opaque alpha.
void to_rgba(std::vector<std::uint8_t>& pixels) {
  // The i + 3 bound skips any incomplete trailing pixel. For example, B,G,R,X becomes R,G,B,255.
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    std::swap(pixels[i], pixels[i + 2]);
    pixels[i + 3] = 255;
  }
}

}  // namespace

std::vector<CaptureMonitor> GdiScreenCapture::monitors() {
  DpiScope dpi;
  std::vector<CaptureMonitor> list;
  EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&list));
  return list;
}

Result<CaptureMonitor> GdiScreenCapture::monitor_at(int x, int y) {
  DpiScope dpi;
  // MONITOR_DEFAULTTONULL returns null for a point off every monitor, instead of giving the
  // nearest one.
  HMONITOR monitor = MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONULL);
  if (!monitor) return fail("Not found monitor");
  auto described = describe(monitor);
  if (!described) return fail("GetMonitorInfoW failed: " + last_error_text());
  return *described;
}

Result<RgbaImage> GdiScreenCapture::capture_area(int x, int y, std::uint32_t width, std::uint32_t height) {
  DpiScope dpi;
  // The virtual screen covers all monitors, and its origin can be negative when a monitor lies
  // left of or above the primary one.
  const std::int64_t left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const std::int64_t top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const std::int64_t right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const std::int64_t bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  constexpr auto kMaxSide = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
  // The checks use 64-bit sums so x + width cannot overflow. With a virtual screen from 0 to 1920
  // wide, x = 1900 and width = 50 give 1950 > 1920 and are rejected.
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || x < left || y < top ||
      x + static_cast<std::int64_t>(width) > right || y + static_cast<std::int64_t>(height) > bottom)
    return fail("The area is not on the screen");
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);

  ScreenDc screen;
  if (!screen.get()) return fail("GetDC failed: " + last_error_text());
  MemoryDc memory(screen.get());
  if (!memory.get()) return fail("CreateCompatibleDC failed: " + last_error_text());
  // The bitmap is made compatible with the screen DC rather than the memory DC, whose default
  // bitmap is monochrome.
  GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.get(), w, h));
  if (!bitmap.get()) return fail("CreateCompatibleBitmap failed: " + last_error_text());
  {
    Selection selected(memory.get(), bitmap.get());
    if (!selected.ok()) return fail("SelectObject failed: " + last_error_text());
    // CAPTUREBLT: layered windows (tool tips, translucent panels) are part of what the user sees.
    if (!BitBlt(memory.get(), 0, 0, w, h, screen.get(), x, y, SRCCOPY | CAPTUREBLT))
      return fail("BitBlt failed: " + last_error_text());
  }  // GetDIBits wants the bitmap out of every device context.

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  // GetDIBits returns the number of scan lines it copied, so anything other than h counts as a
  // failure.
  if (GetDIBits(memory.get(), bitmap.get(), 0, height, image.pixels.data(), &info, DIB_RGB_COLORS) != h)
    return fail("GetDIBits failed: " + last_error_text());
  to_rgba(image.pixels);
  return image;
}

}  // namespace mirel::platform::windows
