// GoogleTest before Xlib, whose macros (None) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/display/x11_desktop.h"

namespace mirel::platform::linux_impl {
namespace {

using namespace std::chrono_literals;

// A helper program talking over its standard input and output; ends when its input closes.
class Helper {
 public:
  // Two pipes: the helper writes to output[1] as its standard output and reads input[0] as its
  // standard input; if either pipe fails, pid_ stays -1 and ask returns empty.
  explicit Helper(std::vector<std::string> args) {
    int output[2], input[2];
    if (pipe(output) != 0 || pipe(input) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    // The child closes the parent's pipe ends, so its input can reach end-of-file once the parent
    // closes stdin_.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so args[0] must be a path to the helper.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends; otherwise fgets would never see end-of-file if the helper
    // died.
    close(output[1]);
    close(input[0]);
    stdin_ = input[1];
    out_ = fdopen(output[0], "r");
  }
  // stdin_ is closed before waitpid because the helper runs until its input closes; in the other
  // order waitpid would hang.
  ~Helper() {
    if (stdin_ >= 0) close(stdin_);
    if (out_) std::fclose(out_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  // An empty line sends nothing and just reads the next line, which is how the ready banner is
  // collected; it returns at most 255 characters, or empty on any failure.
  std::string ask(const std::string& line) {
    if (!line.empty() && write(stdin_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
    char answer[256] = {};
    if (pid_ <= 0 || !out_ || !std::fgets(answer, sizeof answer, out_)) return {};
    return answer;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  FILE* out_ = nullptr;
};

// The scrolling test page at a known place, asked for its scroll offset over its standard input.
class ScrollPage {
 public:
  ScrollPage() : helper_({MIREL_TEST_SCROLL_PAGE, "chat", "200", "150"}) {
    // Unparsed fields stay 0, so the test's check that window is non-zero also catches a helper
    // that never became ready.
    std::sscanf(helper_.ask("").c_str(), "ready %lu %d %d %d %d", &window, &area.x, &area.y, &area.width, &area.height);
  }
  int offset() {
    int value = -1;
    // Stays -1 when no "offset" answer arrives.
    std::sscanf(helper_.ask("offset\n").c_str(), "offset %d", &value);
    return value;
  }
  pid_t pid() const { return helper_.pid(); }
  // Integer halves: an area at (100, 50) sized 300 × 200 gives (250, 150).
  DesktopPoint centre() const { return {area.x + area.width / 2, area.y + area.height / 2}; }

  unsigned long window = 0;
  struct {
    int x = 0, y = 0, width = 0, height = 0;
  } area;

 private:
  Helper helper_;
};

// The page handles the notch once its events arrive; it answers in order, so ask until it has.
int offset_after_notches(ScrollPage& page, int expected) {
  int offset = page.offset();
  for (int i = 0; i < 50 && offset != expected; ++i) {
    std::this_thread::sleep_for(20ms);
    offset = page.offset();
  }
  return offset;
}

TEST(X11Desktop, FindsTheWindowUnderAPointItsOwnerAndScrollsItBothWays) {
  ScrollPage page;
  ASSERT_NE(page.window, 0u);
  X11Desktop desktop;
  ASSERT_TRUE(desktop.move_pointer(page.centre()));
  EXPECT_EQ(desktop.pointer(), page.centre());

  const DesktopWindow under = desktop.window_at(page.centre());
  ASSERT_NE(under, 0u);
  EXPECT_EQ(desktop.root_of(under), page.window);
  EXPECT_EQ(desktop.child_at(under, page.centre()), under);
  EXPECT_EQ(desktop.process_of(under), static_cast<std::uint32_t>(page.pid()));
  EXPECT_TRUE(desktop.exists(page.window));
  // This id is expected to name no window on the test display.
  EXPECT_FALSE(desktop.exists(0x7fffff0));
  EXPECT_EQ(desktop.own_process(), static_cast<std::uint32_t>(getpid()));
  EXPECT_EQ(desktop.wheel_routing(), 2);

  // A notch down as real wheel input, one sent to the window, then one back up each way.
  ASSERT_TRUE(desktop.send_wheel(WheelMethod::Wheel, under, page.centre(), true));
  EXPECT_EQ(offset_after_notches(page, 57), 57);
  ASSERT_TRUE(desktop.send_wheel(WheelMethod::Message, under, page.centre(), true));
  EXPECT_EQ(offset_after_notches(page, 114), 114);
  ASSERT_TRUE(desktop.send_wheel(WheelMethod::Message, under, page.centre(), false));
  ASSERT_TRUE(desktop.send_wheel(WheelMethod::Wheel, under, page.centre(), false));
  EXPECT_EQ(offset_after_notches(page, 0), 0);
}

// The test pattern window sets no _NET_WM_PID: its owner comes from the X server.
TEST(X11Desktop, FindsTheOwnerOfAWindowThatDoesNotNameIt) {
  Helper pattern({MIREL_TEST_WINDOW, "pattern", "700", "420"});
  unsigned long window = 0;
  ASSERT_EQ(std::sscanf(pattern.ask("").c_str(), "ready %lu", &window), 1);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // Asks for at most one item of any type; when the property is missing, data stays null.
  XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, AnyPropertyType, &type,
                     &format, &items, &after, &data);
  EXPECT_EQ(data, nullptr) << "the pattern window names its owner";
  if (data) XFree(data);
  XCloseDisplay(display);

  X11Desktop desktop;
  // 120, 80 from the window's corner at 700, 420 is inside the pattern window.
  const DesktopPoint inside{700 + 120, 420 + 80};
  const DesktopWindow under = desktop.window_at(inside);
  EXPECT_EQ(under, window);
  EXPECT_EQ(desktop.process_of(under), static_cast<std::uint32_t>(pattern.pid()));
  EXPECT_EQ(desktop.process_of(0x7fffff0), 0u);
}

TEST(X11Desktop, TellsAHeldKeyOrButton) {
  X11Desktop desktop;
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  EXPECT_FALSE(desktop.keys_or_buttons_held());
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  // XSync makes the server handle the fake press before the desktop queries key state; without it
  // the query could run first.
  XTestFakeKeyEvent(display, shift, True, CurrentTime);
  XSync(display, False);
  EXPECT_TRUE(desktop.keys_or_buttons_held());
  XTestFakeKeyEvent(display, shift, False, CurrentTime);
  XSync(display, False);
  EXPECT_FALSE(desktop.keys_or_buttons_held());
  XCloseDisplay(display);
}

}  // namespace
}  // namespace mirel::platform::linux_impl
