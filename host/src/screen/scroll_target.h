#pragma once

#include <optional>
#include <string>

#include "platform/desktop.h"

namespace mirel::screen {

// The area being scrolled, in physical screen pixels.
struct ScreenArea {
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  bool contains(platform::DesktopPoint p) const {
    return p.x >= left && p.x < left + width && p.y >= top && p.y < top + height;
  }
};

// Where the scrolling goes: the deepest window under the scroll point, its top-level window and
// its process.
struct ScrollTarget {
  ScreenArea area;
  platform::DesktopWindow window = 0;
  platform::DesktopWindow root = 0;
  platform::DesktopPoint point;
  std::uint32_t process = 0;
};

// The desktop questions the job asks, over one target.
class ScrollDesktop {
 public:
  explicit ScrollDesktop(platform::Desktop& desktop) : desktop_(desktop) {}

  platform::Desktop& desktop() { return desktop_; }
  // A Mirel window is the top-level window under the point.
  bool covered_by_mirel(platform::DesktopPoint point);
  // The first of nine points of the area, middle first, that no Mirel window covers.
  std::optional<platform::DesktopPoint> scroll_point(const ScreenArea& area);
  // The target under the point, descended to its deepest child; nullopt when nothing there can
  // be scrolled.
  std::optional<ScrollTarget> target_at(const ScreenArea& area, platform::DesktopPoint point);

  bool wheel_reaches(const ScrollTarget& target, std::optional<int> routing);
  // The guards before every notch, in order; the first failing one's reason.
  std::optional<std::string> target_check(const ScrollTarget& target);
  bool pointer_check(const ScrollTarget& target);
  std::optional<std::string> guards(const ScrollTarget& target, platform::WheelMethod method,
                                    std::optional<int> routing);

 private:
  platform::Desktop& desktop_;
};

}  // namespace mirel::screen
