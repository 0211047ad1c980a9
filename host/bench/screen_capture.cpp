// Still screenshots: capture + PNG encode of the whole 1920 x 1080 screen and of an 800 x 600
// selection (captured as the product does: whole monitor, then cropped), against ImageMagick's
// `import` doing the same in the same run; then libspng against libpng encoding a 2560 x 1440
// screen at the same settings. The screens show a desktop-like picture (windows, text, a photo)
// painted on the root window, so both sides capture and compress the same pixels.
// Run inside scripts/desktop-env.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/png.h"
#include "platform/linux/display/x11_screen_capture.h"
#include "screen/crop.h"
#include "screen/screenshot_result.h"
#include "spawn_quiet.h"

using namespace std::chrono;
using namespace mirel;

namespace {

// Eight samples per measurement; median_ms then takes the fifth smallest (index 4).
constexpr int kRounds = 8;

// A desktop-like picture: a light background, windows with title bars and lines of "text",
// and a noisy photo-like area.
std::vector<std::uint32_t> desktop_picture(int width, int height) {
  // Pixels are 0x00RRGGBB words in row-major order, all set to the background first.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0x00e8eaf0);
  // A fixed seed draws the same text and grain every run, so both sides compress identical pixels.
  std::mt19937 random(7);
  // fill clips its rectangle to the picture, so shapes running past an edge are cut off rather
  // than written out of range.
  auto fill = [&](int x0, int y0, int w, int h, std::uint32_t colour) {
    for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x)
        pixels[static_cast<std::size_t>(y) * width + x] = colour;
  };
  for (int window = 0; window < 6; ++window) {
    // Six windows in a 3 x 2 grid with 20 px margins: on 1920 x 1080, window 4 starts at (660,
    // 560) and is 600 x 500.
    const int x0 = (window % 3) * width / 3 + 20, y0 = (window / 3) * height / 2 + 20;
    const int w = width / 3 - 40, h = height / 2 - 40;
    fill(x0, y0, w, h, 0x00ffffff);
    // A 28 px title bar whose colour shifts from one window to the next.
    fill(x0, y0, w, 28, 0x003d5afe - window * 0x100000);
    // Text lines every 18 px, starting 40 px below the window top and continuing while line + 12
    // stays above the window's bottom.
    for (int line = y0 + 40; line + 12 < y0 + h; line += 18)
      for (int x = x0 + 12; x < x0 + w - 12;) {
        // Words are 8 to 57 px wide, drawn as 1 px strokes every 2 px, each 6 to 9 px tall and
        // dropped by 0 to 2 px, with a 6 px gap after each word.
        const int word = 8 + static_cast<int>(random() % 50);
        for (int stroke = 0; stroke < word; stroke += 2)
          fill(x + stroke, line + static_cast<int>(random() % 3), 1, 9 - static_cast<int>(random() % 4), 0x00202330);
        x += word + 6;
      }
  }
  // A photo: smooth gradients with grain.
  for (int y = height / 4; y < height / 4 + height / 3; ++y)
    for (int x = width / 2; x < width / 2 + width / 3; ++x) {
      // Grain of 0 to 23 is added to red (from x) and green (from y), and blue is 128 plus three
      // times the grain, each wrapped to 8 bits.
      const int grain = static_cast<int>(random() % 24);
      const auto r = static_cast<std::uint32_t>((x * 255 / width + grain) & 0xff);
      const auto g = static_cast<std::uint32_t>((y * 255 / height + grain) & 0xff);
      const auto b = static_cast<std::uint32_t>((128 + grain * 3) & 0xff);
      pixels[static_cast<std::size_t>(y) * width + x] = (r << 16) | (g << 8) | b;
    }
  return pixels;
}

// Shows the picture as the root window's background.
bool paint_root(const char* display_name) {
  // A null name opens the display named by DISPLAY.
  Display* display = XOpenDisplay(display_name);
  if (!display) return false;
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  auto pixels = desktop_picture(width, height);
  // Wraps the vector's storage without copying, with 32-bit pixels and a row stride that Xlib
  // computes from the width.
  XImage* image = XCreateImage(
      display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0,
      reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  const Window root = RootWindow(display, screen);
  const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      static_cast<unsigned>(DefaultDepth(display, screen)));
  XPutImage(display, pixmap, DefaultGC(display, screen), image, 0, 0, 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  // Setting the pixmap as the root background and clearing the root repaints it with the picture.
  XSetWindowBackgroundPixmap(display, root, pixmap);
  XClearWindow(display, root);
  // The sync makes the server finish the upload before the buffer is released.
  XSync(display, False);
  // Without this, XDestroyImage would free memory the vector still owns.
  image->data = nullptr;  // ours, not Xlib's
  XDestroyImage(image);
  // The background stays after we leave.
  XSetCloseDownMode(display, RetainPermanent);
  XCloseDisplay(display);
  return true;
}

double median_ms(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double time_ms(const std::function<void()>& work) {
  const auto start = steady_clock::now();
  work();
  return duration<double, std::milli>(steady_clock::now() - start).count();
}

// Runs a program with its output discarded and waits for it.
bool run_quiet(std::vector<std::string> args) {
  const pid_t pid = mirel::bench::spawn_quiet(std::move(args));
  int status = 0;
  // True only when the program was spawned, reaped, exited normally and returned 0; a failing run
  // still has its time counted.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A private 2560 x 1440 X server for the encoder comparison; its display name, or empty.
std::string start_large_server(pid_t& pid) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Xvfb writes its display number to fd 3 once it is ready (-displayfd 3), so the pipe's write
  // end is placed there, and stderr goes to /dev/null.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-screen", "0", "2560x1440x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const bool spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // Closing the parent's write end lets read() see end of file if Xvfb exits without writing.
  close(fds[1]);
  std::string number;
  char c;
  while (spawned && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number.empty() ? std::string() : ":" + number;
}

}  // namespace

int main() {
  const char* display = std::getenv("DISPLAY");
  // The DISPLAY check runs first; paint_root(nullptr) then paints that same display.
  if (!display || !paint_root(nullptr)) {
    std::fprintf(stderr, "screen_capture: needs an X display (run inside scripts/desktop-env)\n");
    return 1;
  }
  platform::linux_impl::X11ScreenCapture capture;
  auto monitor = capture.monitor_at(0, 0);
  if (!monitor) {
    std::fprintf(stderr, "screen_capture: %s\n", monitor.error().c_str());
    return 1;
  }

  std::vector<double> ours_full, ours_region, import_full, import_region;
  std::size_t full_bytes = 0, region_bytes = 0;
  // Records whether the latest capture went through MIT-SHM, for the heading.
  bool shared = false;
  for (int round = 0; round < kRounds; ++round) {
    ours_full.push_back(time_ms([&] {
      auto image = capture.capture(*monitor);
      shared = capture.used_shared_memory();
      // The PNG size is estimated as three quarters of the base64 length: 400,000 characters is
      // about 300,000 bytes.
      full_bytes = screen::encode_png_base64(image.value()).value().png_base64.size() * 3 / 4;
    }));
    ours_region.push_back(time_ms([&] {
      auto image = capture.capture(*monitor);
      // The 800 x 600 rectangle centred on 1920 x 1080, since (1920 - 800) / 2 = 560 and (1080 -
      // 600) / 2 = 240; it is the same area the import crop geometry names.
      auto cropped = screen::crop_rgba(image.value(), {560, 240, 800, 600});
      region_bytes = screen::encode_png_base64(cropped).value().png_base64.size() * 3 / 4;
    }));
    // The import timings include starting the process and writing the PNG to discarded output.
    import_full.push_back(time_ms([] { run_quiet({"import", "-window", "root", "png:-"}); }));
    import_region.push_back(time_ms([] {
      run_quiet({"import", "-window", "root", "-crop", "800x600+560+240", "png:-"});
    }));
  }
  const double full = median_ms(ours_full), full_ref = median_ms(import_full);
  const double region = median_ms(ours_region), region_ref = median_ms(import_region);
  std::printf("screen capture + PNG (median of %d, %s)\n", kRounds, shared ? "MIT-SHM" : "XGetImage");
  std::printf("  full %ux%u   mirel %7.1f ms (%zu KiB)   import %7.1f ms   ratio %.2f\n", monitor->width,
              monitor->height, full, full_bytes / 1024, full_ref, full / full_ref);
  std::printf("  region 800x600  mirel %7.1f ms (%zu KiB)   import %7.1f ms   ratio %.2f\n", region,
              region_bytes / 1024, region_ref, region / region_ref);

  pid_t server = -1;
  const std::string large = start_large_server(server);
  // Fails when Xvfb reported no display number or its root could not be painted; the server is
  // killed if it was spawned.
  if (large.empty() || !paint_root(large.c_str())) {
    std::fprintf(stderr, "screen_capture: could not start a 2560x1440 Xvfb\n");
    if (server > 0) kill(server, SIGTERM);
    return 1;
  }
  platform::RgbaImage screen;
  {
    // Closed before its server goes away.
    platform::linux_impl::X11ScreenCapture large_capture(large);
    // Takes the large server's monitor at (0, 0) and keeps only the pixels, which outlive
    // large_capture.
    screen = large_capture.capture(large_capture.monitor_at(0, 0).value()).value();
  }
  // The server is stopped and reaped before encoding, so it uses no CPU during the timings.
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);

  std::printf("PNG encoders on a %ux%u screen, zlib level %d, adaptive filters (median of %d)\n", screen.width,
              screen.height, kPngCompressionLevel, kRounds);
  // Indexed [colour][encoder]: colour 0 is RGBA and 1 is RGB, encoder 0 is libspng and 1 is
  // libpng.
  double medians[2][2] = {};
  std::size_t sizes[2][2] = {};
  const char* names[2] = {"libspng", "libpng "};
  // Both encoders must share encode_png_spng's signature to sit in one array.
  const decltype(&encode_png_spng) encoders[2] = {encode_png_spng, encode_png_libpng};
  for (int colour = 0; colour < 2; ++colour) {
    const PngColor format = colour == 0 ? PngColor::Rgba : PngColor::Rgb;
    std::vector<double> samples[2];
    // Each round runs both encoders in turn, so slow drift in the machine affects both alike.
    for (int round = 0; round < kRounds; ++round)
      for (int e = 0; e < 2; ++e)
        samples[e].push_back(time_ms([&] {
          sizes[colour][e] = encoders[e](screen.width, screen.height, screen.pixels, format).value().size();
        }));
    for (int e = 0; e < 2; ++e) {
      medians[colour][e] = median_ms(samples[e]);
      std::printf("  %s %s %7.1f ms  %8zu bytes\n", names[e], colour == 0 ? "RGBA" : "RGB ", medians[colour][e],
                  sizes[colour][e]);
    }
    // Ratios below 1 mean libspng was faster, or produced fewer bytes, than libpng.
    std::printf("  %s: libspng / libpng time ratio %.2f, size ratio %.3f\n", colour == 0 ? "RGBA" : "RGB ",
                medians[colour][0] / medians[colour][1],
                static_cast<double>(sizes[colour][0]) / static_cast<double>(sizes[colour][1]));
  }
  return 0;
}
