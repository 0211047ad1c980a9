/*
 * Checks X11 screen capture against a real X display. PatternWindow starts the test pattern window
 * at a chosen place and blocks until it reports ready. The window stays up while the object lives.
 * The capture test grabs an area with a 10-pixel margin around the window, once through XGetImage
 * and once through MIT-SHM. It compares every window pixel with pattern_pixel. The monitor test
 * checks the lookup of a point's monitor and the refusal of points and areas that leave the
 * screen.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/linux/display/x11_screen_capture.h"

namespace mirel::platform::linux_impl {
namespace {

// The pattern window of the executable tests at a known place; closed when dropped.
class PatternWindow {
 public:
  PatternWindow(int x, int y) {
    int fds[2], input[2];
    // The window's standard output is read here for its ready line; its standard input is kept
    // open to keep it alive.
    if (pipe(fds) != 0 || pipe(input) != 0) return;
    // It lives while its standard input stays open.
    stdin_ = input[1];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    std::string binary = MIREL_TEST_WINDOW, kind = "pattern", xs = std::to_string(x), ys = std::to_string(y);
    char* argv[] = {binary.data(), kind.data(), xs.data(), ys.data(), nullptr};
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    close(input[0]);
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') ready_ += c;
    close(fds[0]);
  }
  ~PatternWindow() {
    // Closing its input ends the window before waitpid collects it.
    if (stdin_ >= 0) close(stdin_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool ready() const { return ready_.starts_with("ready"); }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  std::string ready_;
};

// Expected colour at window-relative (x, y): the first 8 columns are a checkerboard, black where x
// + y is even and white where it is odd. The rest splits at x = 8 + 116 = 124 and y = 80 into red,
// green, blue and yellow quarters; for example (124, 79) is green.
std::array<std::uint8_t, 3> pattern_pixel(int x, int y) {
  if (x < 8) return (x + y) % 2 ? std::array<std::uint8_t, 3>{255, 255, 255} : std::array<std::uint8_t, 3>{0, 0, 0};
  const bool right = x >= 8 + (240 - 8) / 2, bottom = y >= 80;
  if (!right && !bottom) return {255, 0, 0};
  if (right && !bottom) return {0, 255, 0};
  if (!right && bottom) return {0, 0, 255};
  return {255, 255, 0};
}

TEST(X11ScreenCapture, CapturesAWindowsPixelsThroughSharedMemoryAndWithout) {
  PatternWindow pattern(300, 200);
  ASSERT_TRUE(pattern.ready());
  for (bool shared : {false, true}) {
    X11ScreenCapture capture(std::nullopt, shared);
    // The window is at (300, 200) and the area starts at (290, 190), so window pixel (x, y) is
    // image pixel (x + 10, y + 10), at 4 bytes per pixel.
    auto image = capture.capture_area(290, 190, 260, 180);
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(capture.used_shared_memory(), shared);
    ASSERT_EQ(image->width, 260u);
    ASSERT_EQ(image->height, 180u);
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 240; ++x) {
        const auto* p = &image->pixels[(static_cast<std::size_t>(y + 10) * 260 + x + 10) * 4];
        const auto want = pattern_pixel(x, y);
        // The first three bytes must match red, green and blue, and the fourth must be fully
        // opaque.
        ASSERT_TRUE(p[0] == want[0] && p[1] == want[1] && p[2] == want[2] && p[3] == 255)
            << (shared ? "MIT-SHM" : "XGetImage") << " at " << x << "," << y << ": " << int(p[0]) << "," << int(p[1])
            << "," << int(p[2]);
      }
  }
}

TEST(X11ScreenCapture, FindsTheMonitorAtAPointAndRefusesPointsOffEveryMonitor) {
  X11ScreenCapture capture;
  auto monitor = capture.monitor_at(100, 100);
  ASSERT_TRUE(monitor) << monitor.error();
  EXPECT_EQ(monitor->x, 0);
  EXPECT_EQ(monitor->width, 1920u);
  EXPECT_EQ(monitor->height, 1080u);
  // Point 5000 lies beyond the monitor's 1920 width, so there is no monitor there.
  EXPECT_EQ(capture.monitor_at(5000, 100).error(), "Not found monitor");
  // 1900 + 40 reaches past the 1920-pixel edge, so the area is refused.
  EXPECT_EQ(capture.capture_area(1900, 0, 40, 10).error(), "The area is not on the screen");
}

}  // namespace
}  // namespace mirel::platform::linux_impl
