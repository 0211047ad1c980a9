/*
 * Answers three questions for a scroll job: which point of a screen area to scroll at, which
 * window lies under that point, and whether that window is still the one to scroll before each
 * wheel notch. scroll_point picks a point that no Mirel window covers. target_at turns that point
 * into a ScrollTarget. guards checks the target again in a fixed order and returns the reason of
 * the first check that fails. Every question goes through the platform::Desktop reference the
 * object holds, and the object keeps no other state.
 */
#include "screen/scroll_target.h"

namespace mirel::screen {

// Compares the process of the top-level window under the point with this program's process. A
// point whose root is 0 counts as not covered.
bool ScrollDesktop::covered_by_mirel(platform::DesktopPoint point) {
  const platform::DesktopWindow root = desktop_.root_of(desktop_.window_at(point));
  return root != 0 && desktop_.process_of(root) == desktop_.own_process();
}

std::optional<platform::DesktopPoint> ScrollDesktop::scroll_point(const ScreenArea& area) {
  // The probes are in quarters of the area. {2,2} is the centre, then come the four edge
  // midpoints, then the four quarter points nearer the corners.
  static constexpr int kProbes[9][2] = {{2, 2}, {2, 1}, {2, 3}, {1, 2}, {3, 2}, {1, 1}, {3, 1}, {1, 3}, {3, 3}};
  for (const auto& [fx, fy] : kProbes) {
    // Integer division: with left 100, width 400 and fx 1, x is 100 + 400 * 1 / 4 = 200.
    const platform::DesktopPoint point{area.left + area.width * fx / 4, area.top + area.height * fy / 4};
    if (!covered_by_mirel(point)) return point;
  }
  return std::nullopt;
}

std::optional<ScrollTarget> ScrollDesktop::target_at(const ScreenArea& area, platform::DesktopPoint point) {
  platform::DesktopWindow window = desktop_.window_at(point);
  if (window == 0 || covered_by_mirel(point)) return std::nullopt;
  const platform::DesktopWindow root = desktop_.root_of(window);
  const std::uint32_t process = desktop_.process_of(window);
  if (root == 0 || process == 0) return std::nullopt;
  // Descends at most 16 levels. It stops at no child, at the same window, or at a child under
  // another top-level window, so a cycle in child_at cannot loop forever.
  for (int depth = 0; depth < 16; ++depth) {
    const platform::DesktopWindow child = desktop_.child_at(window, point);
    if (child == 0 || child == window || desktop_.root_of(child) != root) break;
    window = child;
  }
  return ScrollTarget{area, window, root, point, process};
}

bool ScrollDesktop::wheel_reaches(const ScrollTarget& target, std::optional<int> routing) {
  return desktop_.root_of(desktop_.foreground()) == target.root || routing == 2;
}

std::optional<std::string> ScrollDesktop::target_check(const ScrollTarget& target) {
  if (!desktop_.exists(target.window) || desktop_.process_of(target.window) != target.process ||
      desktop_.root_of(target.window) != target.root)
    return "the window changed";
  // Surviving is not enough: the point must still land on the same top-level window. This catches
  // a window that has moved over the area.
  if (covered_by_mirel(target.point) || desktop_.root_of(desktop_.window_at(target.point)) != target.root)
    return "something covered the area";
  return std::nullopt;
}

bool ScrollDesktop::pointer_check(const ScrollTarget& target) {
  const auto pointer = desktop_.pointer();
  return pointer && target.area.contains(*pointer) && !covered_by_mirel(*pointer) &&
         desktop_.root_of(desktop_.window_at(*pointer)) == target.root;
}

std::optional<std::string> ScrollDesktop::guards(const ScrollTarget& target, platform::WheelMethod method,
                                                 std::optional<int> routing) {
  if (auto reason = target_check(target)) return reason;
  if (desktop_.keys_or_buttons_held()) return "a key or mouse button was held";
  // For the Message method, the pointer and active-window checks are skipped. Only the target and
  // held-key checks apply.
  if (method == platform::WheelMethod::Message) return std::nullopt;
  if (!pointer_check(target)) return "the pointer left the area";
  if (!wheel_reaches(target, routing)) return "the window wasn't active";
  return std::nullopt;
}

}  // namespace mirel::screen
