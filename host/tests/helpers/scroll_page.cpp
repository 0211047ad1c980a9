// A scrollable X window for the scrolling-capture tests: a long page drawn with the server's
// built-in "fixed" font, scrolled by the wheel (buttons 4 and 5, real or sent), 57 rows a notch.
//   mirel-test-scroll-page code X Y      a code listing under a sticky header
//   mirel-test-scroll-page article X Y   an article beside a fixed side bar
//   mirel-test-scroll-page chat X Y      a chat log above a sticky message box
//   mirel-test-scroll-page caret X Y     the code listing with a caret blinking every 500 ms
// An optional WIDTH HEIGHT after X Y sizes the window (640 x 480 without).
// Prints "ready <window id> <x> <y> <width> <height>" (the client area on the screen) once
// mapped and painted. Lines on standard input: "offset" answers "offset <rows scrolled>"; "truth <file>"
// writes the page in one piece as a binary PPM (the fixed parts once, where a joined capture
// keeps them) and answers "truth <width> <height>"; "caret" answers "caret <x> <y> <w> <h>" in
// page rows; "layout" answers "layout <header> <footer> <side bar> <page rows>". Ends when
// standard input closes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int kWidth = 640;
int kHeight = 480;
constexpr int kNotch = 57;
constexpr int kLine = 16;

struct Layout {
  int header = 0;    // rows fixed at the top
  int footer = 0;    // rows fixed at the bottom
  int side_bar = 0;  // columns fixed at the left
  int content_height = 0;
};

Layout layout_of(const std::string& kind) {
  // Pages grow with the window, so that a taller one still scrolls through several screens.
  if (kind == "code" || kind == "caret") return {36, 0, 0, 150 * kHeight / 480 * kLine + 24};
  if (kind == "article") return {0, 0, 170, 2600 * kHeight / 480};
  return {0, 56, 0, 2300 * kHeight / 480};  // chat
}

constexpr const char* kCode[] = {
    "def longest_window(nums, limit):",
    "    \"\"\"Longest run whose max - min stays within limit.\"\"\"",
    "    low, high = deque(), deque()",
    "    best = start = 0",
    "",
    "    for end, value in enumerate(nums):",
    "        while high and nums[high[-1]] < value:",
    "            high.pop()",
    "        while low and nums[low[-1]] > value:",
    "            low.pop()",
    "        high.append(end)",
    "        low.append(end)",
    "",
    "        while nums[high[0]] - nums[low[0]] > limit:",
    "            start += 1",
    "            if high[0] < start:",
    "                high.popleft()",
    "            if low[0] < start:",
    "                low.popleft()",
    "",
    "        best = max(best, end - start + 1)",
    "    return best",
    "",
    "",
};

constexpr const char* kWords[] = {"the",     "window", "slides",   "over",      "each",     "value", "and",
                                  "keeps",   "two",    "queues",   "whose",     "heads",    "are",   "the",
                                  "largest", "and",    "smallest", "values",    "in",       "range", "so",
                                  "every",   "step",   "costs",    "amortised", "constant", "time."};

// Line `i` of the listing: the same function again and again, each copy with its own names.
std::string code_line(int i) {
  std::string line = kCode[i % (sizeof kCode / sizeof *kCode)];
  const int copy = i / static_cast<int>(sizeof kCode / sizeof *kCode);
  if (copy == 0) return line;
  for (const std::string name : {"nums", "high", "low", "best", "start", "limit", "value", "window"})
    for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + name.size() + 1))
      line.insert(at + name.size(), std::to_string(copy));
  return line;
}

std::string sentence(int seed, int words) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    if (i) text += ' ';
    text += kWords[(seed * 7 + i * 3) % (sizeof kWords / sizeof *kWords)];
  }
  return text;
}

class Painter {
 public:
  Painter(Display* display, Drawable target, Font font) : display_(display), target_(target) {
    gc_ = XCreateGC(display, target, 0, nullptr);
    XSetFont(display, gc_, font);
  }
  ~Painter() { XFreeGC(display_, gc_); }
  void fill(unsigned long colour, int x, int y, int w, int h) {
    XSetForeground(display_, gc_, colour);
    XFillRectangle(display_, target_, gc_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
  }
  void text(unsigned long colour, int x, int y, const std::string& text) {
    XSetForeground(display_, gc_, colour);
    XDrawString(display_, target_, gc_, x, y, text.c_str(), static_cast<int>(text.size()));
  }

 private:
  Display* display_;
  Drawable target_;
  GC gc_;
};

void draw_content(Painter& p, const std::string& kind, const Layout& l) {
  p.fill(0xffffff, 0, 0, kWidth, l.content_height);
  if (kind == "code" || kind == "caret") {
    const int lines = (l.content_height - 24) / kLine;
    p.fill(0xf2f2f2, 0, 0, 44, l.content_height);
    for (int i = 0; i < lines; ++i) {
      const int base = 12 + i * kLine + 12;
      p.text(0x888888, 6, base, std::to_string(i + 1));
      p.text(i % 24 == 0 ? 0x7a1fa2 : 0x202020, 56, base, code_line(i));
    }
  } else if (kind == "article") {
    int y = 24;
    for (int paragraph = 0; y < l.content_height - 80; ++paragraph) {
      if (paragraph % 4 == 0) {
        p.text(0x1a3d8f, l.side_bar + 20, y + 12,
               "Section " + std::to_string(paragraph / 4 + 1) + ": " + sentence(paragraph, 4));
        y += 30;
      }
      const int lines = 3 + paragraph % 4;
      for (int i = 0; i < lines && y < l.content_height - 40; ++i, y += kLine)
        p.text(0x222222, l.side_bar + 20, y + 12, sentence(paragraph * 5 + i, 9 + (i * 3 + paragraph) % 5));
      y += 14;
    }
  } else {  // chat
    int y = 16;
    for (int message = 0; y < l.content_height - 70; ++message) {
      const bool mine = message % 3 == 1;
      const int lines = 1 + message % 3;
      const int width = 300 + (message * 37) % 120;
      const int x = mine ? kWidth - width - 16 : 16;
      const int height = lines * kLine + 12;
      p.fill(mine ? 0xd8ecff : 0xefefef, x, y, width, height);
      for (int i = 0; i < lines; ++i)
        p.text(0x222222, x + 8, y + 6 + 12 + i * kLine, sentence(message * 3 + i, 6 + (message + i) % 4));
      y += height + 10 + (message % 2) * 6;
    }
  }
}

// The fixed parts, drawn in the window's own coordinates.
void draw_chrome(Painter& p, const std::string& kind, const Layout& l, int height) {
  if (l.header) {
    p.fill(0x2b2f3a, 0, 0, kWidth, l.header);
    p.text(0xffffff, 14, 23, "solution.py  -  sliding window maximum");
    p.text(0x9fd3ff, kWidth - 120, 23, "Run  Submit");
  }
  if (l.footer) {
    p.fill(0xf7f7f7, 0, height - l.footer, kWidth, l.footer);
    p.fill(0xffffff, 12, height - l.footer + 10, kWidth - 110, l.footer - 20);
    p.text(0x999999, 22, height - l.footer + 32, "Write a message to the interviewer");
    p.fill(0x3d5afe, kWidth - 88, height - l.footer + 10, 76, l.footer - 20);
    p.text(0xffffff, kWidth - 66, height - l.footer + 32, "Send");
  }
  if (l.side_bar) {
    p.fill(0xe9edf3, 0, 0, l.side_bar, height);
    const char* links[] = {"Overview", "Arrays", "Two pointers", "Sliding window", "Heaps", "Graphs", "Dynamic prog."};
    for (int i = 0; i < 7; ++i) p.text(i == 3 ? 0x1a3d8f : 0x333333, 14, 40 + i * 26, links[i]);
    (void)kind;
  }
}

bool write_ppm(Display* display, Pixmap pixmap, int width, int height, const char* path) {
  XImage* image =
      XGetImage(display, pixmap, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return false;
  FILE* file = std::fopen(path, "wb");
  if (!file) {
    XDestroyImage(image);
    return false;
  }
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      row[x * 3] = (pixel >> 16) & 0xff;
      row[x * 3 + 1] = (pixel >> 8) & 0xff;
      row[x * 3 + 2] = pixel & 0xff;
    }
    std::fwrite(row.data(), 1, row.size(), file);
  }
  std::fclose(file);
  XDestroyImage(image);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: mirel-test-scroll-page code|article|chat|caret X Y [WIDTH HEIGHT]\n");
    return 2;
  }
  if (argc == 6) {
    kWidth = std::max(320, std::atoi(argv[4]));
    kHeight = std::max(240, std::atoi(argv[5]));
  }
  const std::string kind = argv[1];
  const int at_x = std::atoi(argv[2]), at_y = std::atoi(argv[3]);
  const Layout l = layout_of(kind);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  const unsigned depth = static_cast<unsigned>(DefaultDepth(display, screen));
  const Window root = RootWindow(display, screen);
  Font font = XLoadFont(display, "fixed");

  XSetWindowAttributes attributes{};
  attributes.background_pixel = 0xffffff;
  attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask;
  const Window window = XCreateWindow(display, root, at_x, at_y, kWidth, kHeight, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  XStoreName(display, window, ("Mirel test page: " + kind).c_str());
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | PMinSize | PMaxSize;
  hints.x = at_x;
  hints.y = at_y;
  hints.min_width = hints.max_width = kWidth;
  hints.min_height = hints.max_height = kHeight;
  XSetWMNormalHints(display, window, &hints);
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);

  // The page's moving part, and the window's fixed parts over it.
  const Pixmap content = XCreatePixmap(display, window, kWidth, static_cast<unsigned>(l.content_height), depth);
  {
    Painter painter(display, content, font);
    draw_content(painter, kind, l);
  }
  const int view = kHeight - l.header - l.footer;
  const int max_offset = std::max(0, l.content_height - view);
  int offset = 0;
  // The caret: after the text of the fifth line.
  const int caret_x = 56 + 6 * 30, caret_y = 12 + 4 * kLine + 1, caret_w = 2, caret_h = 14;
  bool caret_on = true;
  auto blink_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);

  Pixmap frame = XCreatePixmap(display, window, kWidth, kHeight, depth);
  Painter on_frame(display, frame, font);
  const GC copy = XCreateGC(display, window, 0, nullptr);
  auto paint = [&] {
    XCopyArea(display, content, frame, copy, 0, offset, kWidth, static_cast<unsigned>(view), 0, l.header);
    draw_chrome(on_frame, kind, l, kHeight);
    if (kind == "caret" && caret_on) {
      const int y = l.header + caret_y - offset;
      if (y + caret_h > l.header && y < l.header + view) on_frame.fill(0x000000, caret_x, y, caret_w, caret_h);
    }
    XCopyArea(display, frame, window, copy, 0, 0, kWidth, kHeight, 0, 0);
    XFlush(display);
  };

  XMapRaised(display, window);
  bool announced = false;
  const int connection = ConnectionNumber(display);
  std::string input;
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      // A window under another (Mirel's selector) gets no Expose: it is ready once mapped.
      if ((event.type == Expose && event.xexpose.count == 0) || event.type == MapNotify) {
        paint();
        if (!announced) {
          XSync(display, False);
          int x = 0, y = 0;
          Window child = 0;
          XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
          std::printf("ready %lu %d %d %d %d\n", window, x, y, kWidth, kHeight);
          std::fflush(stdout);
          announced = true;
        }
      }
      if (event.type == ButtonPress && (event.xbutton.button == 4 || event.xbutton.button == 5)) {
        offset = std::clamp(offset + (event.xbutton.button == 5 ? kNotch : -kNotch), 0, max_offset);
        paint();
      }
    }
    int wait_ms = -1;
    if (kind == "caret") {
      const auto now = std::chrono::steady_clock::now();
      if (now >= blink_at) {
        caret_on = !caret_on;
        blink_at = now + std::chrono::milliseconds(500);
        paint();
      }
      wait_ms = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(blink_at - std::chrono::steady_clock::now()).count());
      wait_ms = std::max(wait_ms, 0);
    }
    pollfd fds[2] = {{connection, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(fds, 2, wait_ms) < 0) break;
    if (!fds[1].revents) continue;
    char buffer[512];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    input.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
      const std::string line = input.substr(0, end);
      if (line == "offset") {
        std::printf("offset %d\n", offset);
      } else if (line == "layout") {
        std::printf("layout %d %d %d %d\n", l.header, l.footer, l.side_bar, l.content_height);
      } else if (line == "caret") {
        std::printf("caret %d %d %d %d\n", caret_x, caret_y, caret_w, caret_h);
      } else if (line.rfind("truth ", 0) == 0) {
        // Fixed top rows, the whole moving part, fixed bottom rows; a side bar's columns keep
        // the colour they show at the content's edge.
        const int height = l.header + l.content_height + l.footer;
        const Pixmap truth = XCreatePixmap(display, window, kWidth, static_cast<unsigned>(height), depth);
        Painter painter(display, truth, font);
        XCopyArea(display, content, truth, copy, 0, 0, kWidth, static_cast<unsigned>(l.content_height), 0, l.header);
        draw_chrome(painter, kind, l, height);
        if (l.side_bar) painter.fill(0xe9edf3, 0, 0, l.side_bar, height);
        const bool written = write_ppm(display, truth, kWidth, height, line.c_str() + 6);
        XFreePixmap(display, truth);
        std::printf(written ? "truth %d %d\n" : "truth failed\n", kWidth, height);
      }
      std::fflush(stdout);
    }
  }
  XFreeGC(display, copy);
  XFreePixmap(display, frame);
  XFreePixmap(display, content);
  XCloseDisplay(display);
  return 0;
}
