#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace mirel::test {

// How long a test waits for what should happen soon; a wait ends as soon as it does.
inline constexpr std::chrono::seconds kPatience{20};

// The quadrant colours of helpers/pattern_window.cpp, top-left, top-right, bottom-left,
// bottom-right, as R, G, B.
struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kQuadrants[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// The test pattern window in a process of its own (mirel-test-pattern-window.exe beside the
// test program), at a screen rectangle in physical pixels: the quadrants, or with `page` the
// long page of scroll_pattern.h. Ended with the object.
class PatternWindow {
 public:
  PatternWindow(int x, int y, int width, int height, bool page = false);
  ~PatternWindow();
  PatternWindow(const PatternWindow&) = delete;
  PatternWindow& operator=(const PatternWindow&) = delete;

  // Null when the window did not appear within the patience.
  HWND window() const { return window_; }
  DWORD pid() const { return process_.dwProcessId; }
  RECT rect() const { return rect_; }
  POINT centre() const { return {(rect_.left + rect_.right) / 2, (rect_.top + rect_.bottom) / 2}; }

  // The WM_MOUSEWHEEL messages it has had, and their summed delta.
  long wheel_count() const;
  long wheel_delta() const;
  // Page rows scrolled past the top.
  long offset() const;

  // Ends the process and waits for it.
  void end();

 private:
  long ask(UINT message) const;

  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
  RECT rect_{};
};

}  // namespace mirel::test
