/*
 * Simulates window lookup, focus and wheel scrolling over one page, and screen capture of it.
 * Lookups try covering windows before the page, send_wheel decides whether a notch reaches the
 * page and moves `offset`, and pixel_at reads that offset, so a capture through FakeDesktopScreen
 * shows the page at its current scroll.
 */
#include "fakes/fake_desktop.h"

#include <algorithm>

namespace mirel::platform::fake {

DesktopWindow FakeDesktop::window_at(DesktopPoint point) {
  // Covering windows are tried in list order and the first one containing the point wins; 0 means
  // no window.
  for (const auto& window : covering)
    if (window.rect.contains(point)) return window.id;
  if (page_exists && view.contains(point)) return kPageWindow;
  return 0;
}

DesktopWindow FakeDesktop::root_of(DesktopWindow window) { return exists(window) ? window : 0; }

DesktopWindow FakeDesktop::child_at(DesktopWindow window, DesktopPoint) { return window; }

std::uint32_t FakeDesktop::process_of(DesktopWindow window) {
  if (window == kPageWindow) return page_exists ? kPageProcess : 0;
  for (const auto& covering_window : covering)
    if (covering_window.id == window) return covering_window.process;
  return 0;
}

bool FakeDesktop::exists(DesktopWindow window) { return window != 0 && process_of(window) != 0; }

Result<void> FakeDesktop::move_pointer(DesktopPoint point) {
  pointer_at = point;
  return {};
}

void FakeDesktop::bring_to_front(DesktopWindow root) { focused = root; }

bool FakeDesktop::send_wheel(WheelMethod method, DesktopWindow target, DesktopPoint point, bool down) {
  const Notch notch{method, down};
  notches.push_back(notch);
  bool reaches = false;
  // A posted message reaches the page only when aimed at it inside the view; other methods follow
  // the pointer and need the page focused or routing 2.
  if (method == WheelMethod::Message)
    reaches = target == kPageWindow && view.contains(point);
  else
    reaches = pointer_at && view.contains(*pointer_at) && (focused == kPageWindow || routing == 2);
  if (reaches) {
    // Offset is clamped to [0, page height - view height]: page 1000 and view 300 give bottom 700,
    // so offset 680 plus 40 stays at 700.
    const int bottom = std::max(0, static_cast<int>(page.height) - view.height);
    offset = std::clamp(offset + (down ? pixels_per_notch : -pixels_per_notch), 0, bottom);
  }
  if (on_notch) on_notch(notch);
  return true;
}

std::uint32_t FakeDesktop::pixel_at(int x, int y) const {
  if (!view.contains({x, y})) return 0x404040;
  const auto px = static_cast<std::size_t>(x - view.x);
  // Rows shift by the scroll: with the view at (100,100) and offset 40, desktop (150,120) reads
  // page pixel (50,60).
  const auto py = static_cast<std::size_t>(y - view.y + offset);
  if (px >= page.width || py >= page.height) return 0xffffff;
  const std::uint8_t* p = page.pixels.data() + (py * page.width + px) * 4;
  // R, G and B of the RGBA page pixel go to the low, middle and high bytes.
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
}

Result<CaptureMonitor> FakeDesktopScreen::monitor_at(int x, int y) {
  if (x < 0 || y < 0 || x >= 1920 || y >= 1080) return fail("Not found monitor");
  return CaptureMonitor{"Fake", 0, 0, 1920, 1080};
}

Result<RgbaImage> FakeDesktopScreen::capture_area(int x, int y, std::uint32_t width, std::uint32_t height) {
  ++captures;
  // The hook runs before any pixel is read, so a scroll it causes shows in this capture.
  if (on_capture) on_capture();
  RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::uint32_t row = 0; row < height; ++row)
    for (std::uint32_t col = 0; col < width; ++col) {
      const std::uint32_t c = desktop_.pixel_at(x + static_cast<int>(col), y + static_cast<int>(row));
      std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(row) * width + col) * 4;
      p[0] = c & 0xff;
      p[1] = (c >> 8) & 0xff;
      p[2] = (c >> 16) & 0xff;
      p[3] = 0xff;
    }
  return image;
}

}  // namespace mirel::platform::fake
