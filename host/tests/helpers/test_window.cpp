// X windows the executable tests place next to Mirel's:
//   mirel-test-window pattern X Y   a borderless 240 x 160 window at exactly (X, Y) painting a
//                                   known pattern (see patternPixel in mirel-driver.mjs)
//   mirel-test-window focus X Y     an ordinary window, like a terminal, that takes the
//                                   keyboard focus once it is shown
//   mirel-test-window grab KEY MODS another X client holding a key combination on the root
//                                   window (KEY a keysym name such as "8", MODS e.g.
//                                   "control+alt"); prints "ready 0"
// Prints "ready <window id>" when it is on screen; the line "lower" on its standard input puts
// it below every other window (answered "lowered"); ends when its standard input closes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;

// Eight columns of 1-pixel checkerboard, then four flat quadrants.
unsigned long pattern_pixel(int x, int y) {
  if (x < 8) return (x + y) % 2 ? 0xffffff : 0x000000;
  const bool right = x >= 8 + (kWidth - 8) / 2;
  const bool bottom = y >= kHeight / 2;
  if (!right && !bottom) return 0xff0000;
  if (right && !bottom) return 0x00ff00;
  if (!right && bottom) return 0x0000ff;
  return 0xffff00;
}

}  // namespace

// Holds KEY with MODS (and with Caps Lock and Num Lock) until standard input closes.
int hold_grab(const char* key, std::string_view mods) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
  if (code == 0) return 2;
  unsigned modifiers = 0;
  if (mods.find("control") != std::string_view::npos) modifiers |= ControlMask;
  if (mods.find("alt") != std::string_view::npos) modifiers |= Mod1Mask;
  if (mods.find("shift") != std::string_view::npos) modifiers |= ShiftMask;
  const Window root = DefaultRootWindow(display);
  for (unsigned lock : {0u, static_cast<unsigned>(LockMask), static_cast<unsigned>(Mod2Mask),
                        static_cast<unsigned>(LockMask | Mod2Mask)})
    XGrabKey(display, code, modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  std::printf("ready 0\n");
  std::fflush(stdout);
  char buffer[64];
  while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  XCloseDisplay(display);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "grab") == 0) return hold_grab(argv[2], argv[3]);
  if (argc != 4) {
    std::fprintf(stderr, "usage: mirel-test-window pattern|focus X Y | grab KEY MODS\n");
    return 2;
  }
  const bool pattern = std::strcmp(argv[1], "pattern") == 0;
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = pattern ? True : False;
  attributes.background_pixel = pattern ? 0 : 0x203040;
  attributes.event_mask = ExposureMask | StructureNotifyMask | FocusChangeMask;
  const int width = pattern ? kWidth : 300, height = pattern ? kHeight : 200;
  const Window window = XCreateWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XStoreName(display, window, pattern ? "Mirel test pattern" : "Mirel test terminal");
  XSizeHints hints{};
  hints.flags = USPosition | PPosition;
  hints.x = x;
  hints.y = y;
  XSetWMNormalHints(display, window, &hints);
  XWMHints wm{};
  wm.flags = InputHint;
  wm.input = True;
  XSetWMHints(display, window, &wm);

  std::vector<unsigned int> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  for (int row = 0; row < kHeight; ++row)
    for (int col = 0; col < kWidth; ++col)
      pixels[static_cast<std::size_t>(row) * kWidth + col] = static_cast<unsigned>(pattern_pixel(col, row));
  XImage* image =
      XCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                   ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), kWidth, kHeight, 32, 0);
  const GC gc = DefaultGC(display, screen);
  XMapRaised(display, window);

  bool announced = false;
  const int connection = ConnectionNumber(display);
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == Expose && pattern) XPutImage(display, window, gc, image, 0, 0, 0, 0, kWidth, kHeight);
      if (event.type == MapNotify && !pattern) XSetInputFocus(display, window, RevertToParent, CurrentTime);
      // A pattern is ready once painted; a terminal once mapped.
      if (event.type == (pattern ? Expose : MapNotify) && !announced) {
        XSync(display, False);
        std::printf("ready %lu\n", window);
        std::fflush(stdout);
        announced = true;
      }
    }
    pollfd fds[2] = {{connection, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) break;
    if (fds[1].revents) {
      char buffer[64];
      const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0) break;
      if (std::string_view(buffer, static_cast<std::size_t>(got)).find("lower") != std::string_view::npos) {
        XLowerWindow(display, window);
        XSync(display, False);
        std::printf("lowered\n");
        std::fflush(stdout);
      }
    }
  }
  image->data = nullptr;
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
