#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/desktop.h"
#include "platform/screen.h"

namespace mirel::platform::fake {

// A desktop with one scrollable page: window `kPageWindow` shows `page` in `view`, scrolled by
// `offset` rows; each wheel notch that reaches it moves the page `pixels_per_notch` rows.
// Windows listed in `covering` lie above it (Mirel's own ones belong to `kOwnProcess`).
class FakeDesktop final : public Desktop {
 public:
  static constexpr DesktopWindow kPageWindow = 10;
  static constexpr std::uint32_t kPageProcess = 4242;
  static constexpr std::uint32_t kOwnProcess = 1000;

  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(DesktopPoint p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  };
  struct CoveringWindow {
    DesktopWindow id = 0;
    std::uint32_t process = 0;
    Rect rect;
  };
  struct Notch {
    WheelMethod method;
    bool down;
    bool operator==(const Notch&) const = default;
  };

  RgbaImage page;
  Rect view{100, 100, 400, 300};
  int offset = 0;
  int pixels_per_notch = 40;
  std::vector<CoveringWindow> covering;
  std::optional<DesktopPoint> pointer_at = DesktopPoint{5, 5};
  DesktopWindow focused = kPageWindow;
  std::optional<int> routing = 2;
  bool held = false;
  bool page_exists = true;
  std::vector<Notch> notches;                  // every notch sent, in order
  std::function<void(const Notch&)> on_notch;  // after a notch was delivered

  DesktopWindow window_at(DesktopPoint point) override;
  DesktopWindow root_of(DesktopWindow window) override;
  DesktopWindow child_at(DesktopWindow window, DesktopPoint point) override;
  std::uint32_t process_of(DesktopWindow window) override;
  bool exists(DesktopWindow window) override;
  std::uint32_t own_process() override { return kOwnProcess; }
  std::optional<DesktopPoint> pointer() override { return pointer_at; }
  Result<void> move_pointer(DesktopPoint point) override;
  DesktopWindow foreground() override { return focused; }
  void bring_to_front(DesktopWindow root) override;
  std::optional<int> wheel_routing() override { return routing; }
  bool keys_or_buttons_held() override { return held; }
  bool send_wheel(WheelMethod method, DesktopWindow target, DesktopPoint point, bool down) override;

  // The pixel a capture shows at a desktop position: the page in its view, grey elsewhere.
  std::uint32_t pixel_at(int x, int y) const;
};

// The screen of a FakeDesktop: one 1920 x 1080 monitor.
class FakeDesktopScreen final : public ScreenCapture {
 public:
  explicit FakeDesktopScreen(FakeDesktop& desktop) : desktop_(desktop) {}
  std::function<void()> on_capture;  // runs before each capture
  int captures = 0;

  Result<CaptureMonitor> monitor_at(int x, int y) override;
  Result<RgbaImage> capture_area(int x, int y, std::uint32_t width, std::uint32_t height) override;

 private:
  FakeDesktop& desktop_;
};

}  // namespace mirel::platform::fake
