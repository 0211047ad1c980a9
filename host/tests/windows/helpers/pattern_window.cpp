// A window with a known picture for the Windows backend tests: four quadrants (red, green, blue,
// white) filling its client area, at the position and size given on the command line. It counts
// the WM_MOUSEWHEEL messages it gets and answers the count and their summed delta when asked.
//
//   mirel-test-pattern-window X Y WIDTH HEIGHT TITLE
//
// Messages it answers: kAskWheelCount (WM_APP + 1) and kAskWheelDelta (WM_APP + 2).
#include <windows.h>

// shellapi.h builds on windows.h.
#include <shellapi.h>

#include <cstdlib>
#include <cwchar>

namespace {

constexpr UINT kAskWheelCount = WM_APP + 1;
constexpr UINT kAskWheelDelta = WM_APP + 2;
constexpr COLORREF kQuadrants[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

LONG wheel_count = 0;
LONG wheel_delta = 0;

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  const LONG half_w = client.right / 2;
  const LONG half_h = client.bottom / 2;
  const RECT parts[] = {{0, 0, half_w, half_h},
                        {half_w, 0, client.right, half_h},
                        {0, half_h, half_w, client.bottom},
                        {half_w, half_h, client.right, client.bottom}};
  for (int i = 0; i < 4; ++i) {
    HBRUSH brush = CreateSolidBrush(kQuadrants[i]);
    FillRect(dc, &parts[i], brush);
    DeleteObject(brush);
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
      return 0;
    case kAskWheelCount:
      return wheel_count;
    case kAskWheelDelta:
      return wheel_delta;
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
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 6) return 2;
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
  LocalFree(argv);
  if (!window) return 1;
  SetForegroundWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
