// A window with a known picture for the Windows backend tests, at the position and size given on
// the command line: four quadrants (red, green, blue, white) filling its client area, or with
// "page" a long page (support/scroll_pattern.h) that the wheel scrolls. It counts the
// WM_MOUSEWHEEL messages it gets and answers the count, their summed delta and the page's scroll
// offset when asked.
//
//   mirel-test-pattern-window X Y WIDTH HEIGHT TITLE [page]
//
// Messages it answers: WM_APP + 1 (wheel count), WM_APP + 2 (summed delta), WM_APP + 3 (offset).
#include <windows.h>

// shellapi.h builds on windows.h.
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <vector>

#include "support/scroll_pattern.h"

namespace {

constexpr UINT kAskWheelCount = WM_APP + 1;
constexpr UINT kAskWheelDelta = WM_APP + 2;
constexpr UINT kAskOffset = WM_APP + 3;
constexpr COLORREF kQuadrants[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

LONG wheel_count = 0;
LONG wheel_delta = 0;
bool page_mode = false;
int offset = 0;

void paint_page(HDC dc, const RECT& client) {
  const int width = client.right, height = client.bottom;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto c = mirel::test::page_colour(x, y + offset);
      pixels[static_cast<std::size_t>(y) * width + x] = (c.r << 16) | (c.g << 8) | c.b;
    }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
}

struct ArgvFree {
  void operator()(LPWSTR* argv) const { LocalFree(argv); }
};

struct Brush {
  explicit Brush(COLORREF colour) : handle(CreateSolidBrush(colour)) {}
  ~Brush() { DeleteObject(handle); }
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  HBRUSH handle;
};

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  if (page_mode) {
    paint_page(dc, client);
    EndPaint(window, &ps);
    return;
  }
  const LONG half_w = client.right / 2;
  const LONG half_h = client.bottom / 2;
  const RECT parts[] = {{0, 0, half_w, half_h},
                        {half_w, 0, client.right, half_h},
                        {0, half_h, half_w, client.bottom},
                        {half_w, half_h, client.right, client.bottom}};
  for (int i = 0; i < 4; ++i) {
    const Brush brush(kQuadrants[i]);
    FillRect(dc, &parts[i], brush.handle);
  }
  EndPaint(window, &ps);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_MOUSEWHEEL:
      ++wheel_count;
      wheel_delta += GET_WHEEL_DELTA_WPARAM(wparam);
      if (page_mode) {
        RECT client;
        GetClientRect(window, &client);
        const int notches = -GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA;
        offset = std::clamp(offset + notches * mirel::test::kRowsPerNotch, 0,
                            std::max(0, mirel::test::kPageHeight - static_cast<int>(client.bottom)));
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case kAskWheelCount:
      return wheel_count;
    case kAskWheelDelta:
      return wheel_delta;
    case kAskOffset:
      return offset;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  const std::unique_ptr<LPWSTR, ArgvFree> arguments(CommandLineToArgvW(GetCommandLineW(), &argc));
  LPWSTR* argv = arguments.get();
  if (!argv || argc < 6 || argc > 7) return 2;
  page_mode = argc == 7 && std::wcscmp(argv[6], L"page") == 0;
  // Pixels as the tests measure them, whatever the monitor's scale.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const int x = _wtoi(argv[1]), y = _wtoi(argv[2]), width = _wtoi(argv[3]), height = _wtoi(argv[4]);

  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = L"MirelTestPattern";
  if (!RegisterClassW(&window_class)) return 1;
  HWND window = CreateWindowExW(WS_EX_TOPMOST, window_class.lpszClassName, argv[5], WS_POPUP | WS_VISIBLE, x, y, width,
                                height, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  SetForegroundWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
