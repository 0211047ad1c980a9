/*
 * Captures rectangles of the X root window as RGBA images and lists the monitors to choose them
 * from. Every public call takes the mutex and goes through connect, which opens one display
 * connection on first use and keeps it, together with whether MIT-SHM may be used, until the
 * destructor. capture_area checks the rectangle against the screen, tries capture_shared first and
 * falls back to capture_plain. A segment that cannot be created or attached turns MIT-SHM off for
 * the rest of the connection. Both capture paths end in convert, which turns any visual's channel
 * layout into R, G, B, A bytes.
 */
#include "platform/linux/display/x11_screen_capture.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstring>
#include <memory>
#include <set>

#include "common/os_error.h"
#include "platform/linux/display/x11_errors.h"

namespace mirel::platform::linux_impl {

namespace {

struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// Gives how far the channel's field sits from bit 0. An empty mask gives 0 rather than
// countr_zero's full bit width, so callers never shift by the width of the type.
int shift_of(unsigned long mask) { return mask ? std::countr_zero(mask) : 0; }

std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  const unsigned long value = (pixel & mask) >> shift_of(mask);
  const unsigned long max = mask >> shift_of(mask);
  // Scales the field to 0..255. For a 5-bit red mask 0xf800, the shift is 11 and max is 31, so a
  // field of 31 gives 255 and a field of 16 gives 16*255/31 = 131. Full 8-bit fields are copied
  // unchanged.
  return static_cast<std::uint8_t>(max == 255 ? value : value * 255 / max);
}

// The image's pixels as R, G, B, A (opaque), whatever the visual's channel order.
void to_rgba(const XImage& image, std::uint32_t width, std::uint32_t height, std::uint8_t* out) {
  // Only 32-bit, least-significant-byte-first images can be read a whole word at a time in the two
  // fast paths below. Every other image takes the per-pixel path.
  const bool native32 = image.bits_per_pixel == 32 && image.byte_order == LSBFirst;
  if (native32 && image.red_mask == 0xff0000 && image.green_mask == 0xff00 && image.blue_mask == 0xff) {
    // Blue, green, red, pad in memory: swap red and blue, set alpha.
    for (std::uint32_t row = 0; row < height; ++row) {
      // Source rows are bytes_per_line apart, and that stride may include padding past width*4.
      // Output rows are packed at exactly width*4 bytes.
      const auto* in =
          reinterpret_cast<const std::uint8_t*>(image.data) + static_cast<std::size_t>(row) * image.bytes_per_line;
      auto* line = out + static_cast<std::size_t>(row) * width * 4;
      for (std::uint32_t col = 0; col < width; ++col) {
        std::uint32_t p;
        std::memcpy(&p, in + col * 4, 4);
        // For p = 0x00112233 (red 0x11, green 0x22, blue 0x33), the result is 0xff332211: red
        // moves to the low byte, blue to bit 16, and alpha fills the top byte.
        const std::uint32_t rgba = ((p >> 16) & 0xff) | (p & 0xff00) | ((p & 0xff) << 16) | 0xff000000u;
        std::memcpy(line + col * 4, &rgba, 4);
      }
    }
    return;
  }
  // Red is already in the low byte, so the words are in RGBA order. Only the pad byte has to
  // become opaque alpha.
  if (native32 && image.red_mask == 0xff && image.green_mask == 0xff00 && image.blue_mask == 0xff0000) {
    for (std::uint32_t row = 0; row < height; ++row) {
      const auto* in =
          reinterpret_cast<const std::uint8_t*>(image.data) + static_cast<std::size_t>(row) * image.bytes_per_line;
      auto* line = out + static_cast<std::size_t>(row) * width * 4;
      for (std::uint32_t col = 0; col < width; ++col) {
        std::uint32_t p;
        std::memcpy(&p, in + col * 4, 4);
        p |= 0xff000000u;
        std::memcpy(line + col * 4, &p, 4);
      }
    }
    return;
  }
  // Any other depth or order, pixel by pixel.
  XImage& any = const_cast<XImage&>(image);
  for (std::uint32_t row = 0; row < height; ++row)
    for (std::uint32_t col = 0; col < width; ++col) {
      // This path handles any depth and mask layout. Each channel is extracted and rescaled
      // through channel().
      const unsigned long pixel = XGetPixel(&any, static_cast<int>(col), static_cast<int>(row));
      auto* p = out + (static_cast<std::size_t>(row) * width + col) * 4;
      p[0] = channel(pixel, image.red_mask);
      p[1] = channel(pixel, image.green_mask);
      p[2] = channel(pixel, image.blue_mask);
      p[3] = 255;
    }
}

RgbaImage convert(const XImage& image, std::uint32_t width, std::uint32_t height) {
  RgbaImage out;
  out.width = width;
  out.height = height;
  // The size is computed in size_t so that large areas do not overflow 32-bit arithmetic. to_rgba
  // fills exactly width*height pixels.
  out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  to_rgba(image, width, height, out.pixels.data());
  return out;
}

}  // namespace

X11ScreenCapture::X11ScreenCapture(std::optional<std::string> display_name, bool shared_memory)
    : display_name_(std::move(display_name)), shared_memory_allowed_(shared_memory) {
  install_x_error_handler();
}

X11ScreenCapture::~X11ScreenCapture() {
  // The segment is detached before XCloseDisplay, because release_segment sends XShmDetach on
  // display_. A capture that never connected has nothing to release.
  std::lock_guard lock(mutex_);
  if (!display_) return;
  release_segment();
  release_x_connection(display_);
  XCloseDisplay(display_);
}

Result<Display*> X11ScreenCapture::connect() {
  // An open connection is reused. A failed open leaves display_ null, so the next call tries
  // again.
  if (display_) return display_;
  Display* display = XOpenDisplay(display_name_ ? display_name_->c_str() : nullptr);
  // With no explicit name, the message uses XDisplayName(nullptr), the display name Xlib takes
  // from $DISPLAY.
  if (!display) return fail("Cannot open display " + display_name_.value_or(XDisplayName(nullptr)));
  own_x_connection(display);
  display_ = display;
  // Shared memory is used only when the constructor allowed it and the server offers the
  // extension. capture_shared may clear this later.
  shm_available_ = shared_memory_allowed_ && XShmQueryExtension(display);
  return display;
}

std::vector<CaptureMonitor> X11ScreenCapture::list_monitors(Display* display) {
  std::vector<CaptureMonitor> list;
  const Window root = DefaultRootWindow(display);
  int event_base = 0, error_base = 0;
  if (XRRQueryExtension(display, &event_base, &error_base)) {
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; i < count; ++i) {
      const XRRMonitorInfo& m = monitors[i];
      char* name = m.name ? XGetAtomName(display, m.name) : nullptr;
      list.push_back(
          {name ? name : "", m.x, m.y, static_cast<std::uint32_t>(m.width), static_cast<std::uint32_t>(m.height)});
      if (name) XFree(name);
    }
    if (monitors) XRRFreeMonitors(monitors);
  }
  // This also covers a server whose RandR reports no monitors.
  if (list.empty()) {
    // No RandR: the screen is one monitor.
    const int screen = DefaultScreen(display);
    list.push_back({"screen", 0, 0, static_cast<std::uint32_t>(DisplayWidth(display, screen)),
                    static_cast<std::uint32_t>(DisplayHeight(display, screen))});
  }
  return list;
}

std::vector<CaptureMonitor> X11ScreenCapture::monitors() {
  std::lock_guard lock(mutex_);
  auto display = connect();
  return display ? list_monitors(*display) : std::vector<CaptureMonitor>{};
}

Result<CaptureMonitor> X11ScreenCapture::monitor_at(int x, int y) {
  std::lock_guard lock(mutex_);
  auto display = connect();
  if (!display) return fail(display.error());
  // Bounds are half-open, and the first match in list order wins. A monitor at x 0 with width 1920
  // contains x 0..1919, so x 1920 belongs to the next monitor. The subtraction and comparison
  // happen in 64-bit.
  for (const auto& m : list_monitors(*display))
    if (x >= m.x && y >= m.y && x - m.x < static_cast<std::int64_t>(m.width) &&
        y - m.y < static_cast<std::int64_t>(m.height))
      return m;
  return fail("Not found monitor");
}

Result<RgbaImage> X11ScreenCapture::capture_area(int x, int y, std::uint32_t width, std::uint32_t height) {
  std::lock_guard lock(mutex_);
  auto connected = connect();
  if (!connected) return fail(connected.error());
  Display* display = *connected;
  const int screen = DefaultScreen(display);
  const auto screen_width = static_cast<std::int64_t>(DisplayWidth(display, screen));
  const auto screen_height = static_cast<std::int64_t>(DisplayHeight(display, screen));
  // The area is checked against the whole screen, not against one monitor, so it may span
  // monitors. The checks run in 64-bit so that x + width cannot overflow. On a 1920-wide screen, x
  // 1900 with width 20 passes and width 21 fails.
  if (width == 0 || height == 0 || x < 0 || y < 0 || x + static_cast<std::int64_t>(width) > screen_width ||
      y + static_cast<std::int64_t>(height) > screen_height)
    return fail("The area is not on the screen");
  // This is cleared first, so that a failed shared capture followed by a plain one reports false.
  used_shared_memory_ = false;
  if (shm_available_) {
    if (auto image = capture_shared(display, x, y, width, height)) {
      used_shared_memory_ = true;
      return std::move(*image);
    }
  }
  return capture_plain(display, x, y, width, height);
}

bool X11ScreenCapture::ensure_segment(Display* display, std::size_t bytes) {
  // The segment only grows: a smaller capture reuses the current one, and a larger capture
  // replaces it.
  if (segment_bytes_ >= bytes) return true;
  release_segment();
  segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment_.shmid < 0) return false;
  segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
  if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    segment_ = {};
    return false;
  }
  segment_.readOnly = False;
  reset_x_error();
  // Attach errors arrive asynchronously as X errors. XSync forces the round trip before the code
  // is read, and reset_x_error clears any earlier code first.
  const bool attached = XShmAttach(display, &segment_) && (XSync(display, False), x_error_code() == 0);
  // Removed now: the segment goes away with the last detach, even if this process dies.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(segment_.shmaddr);
    segment_ = {};
    return false;
  }
  segment_bytes_ = bytes;
  return true;
}

void X11ScreenCapture::release_segment() {
  if (!segment_bytes_) return;
  // This uses display_, so it must run while the connection is open. XSync makes the server drop
  // its attachment before the memory is unmapped.
  XShmDetach(display_, &segment_);
  XSync(display_, False);
  shmdt(segment_.shmaddr);
  segment_ = {};
  segment_bytes_ = 0;
}

std::optional<RgbaImage> X11ScreenCapture::capture_shared(Display* display, int x, int y, std::uint32_t width,
                                                          std::uint32_t height) {
  const int screen = DefaultScreen(display);
  // The header only; its pixels live in the shared segment.
  std::unique_ptr<XImage, ImageDeleter> image(XShmCreateImage(display, DefaultVisual(display, screen),
                                                              static_cast<unsigned>(DefaultDepth(display, screen)),
                                                              ZPixmap, nullptr, &segment_, width, height));
  if (!image) return std::nullopt;
  // The size comes from the row stride the server chose, which can exceed width times bytes per
  // pixel.
  const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * height;
  if (!ensure_segment(display, bytes)) {
    // MIT-SHM does not work on this connection (a remote server, no shared memory): stop trying.
    shm_available_ = false;
    image->data = nullptr;
    return std::nullopt;
  }
  image->data = segment_.shmaddr;
  // obdata points the image at the segment that XShmGetImage fills.
  image->obdata = reinterpret_cast<char*>(&segment_);
  reset_x_error();
  // A request can fail through an X error as well as through its return value, so both are
  // checked.
  const bool got = XShmGetImage(display, DefaultRootWindow(display), image.get(), x, y, AllPlanes) && !x_error_code();
  std::optional<RgbaImage> out;
  // The image is converted at once, because the next shared capture overwrites the segment.
  if (got) out = convert(*image, width, height);
  image->data = nullptr;  // not the image's to free
  return out;
}

Result<RgbaImage> X11ScreenCapture::capture_plain(Display* display, int x, int y, std::uint32_t width,
                                                  std::uint32_t height) {
  reset_x_error();
  std::unique_ptr<XImage, ImageDeleter> image(
      XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap));
  if (!image) {
    // XSync makes sure any error the server sent has been recorded before the code is read, so the
    // message can carry the server's reason.
    XSync(display, False);
    return fail(x_error_code() ? x_error_text(display, x_error_code()) : "XGetImage failed");
  }
  return convert(*image, width, height);
}

}  // namespace mirel::platform::linux_impl
