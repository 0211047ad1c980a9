/*
 * Starts the pattern program as a process of its own, passing the rectangle, a unique title and
 * the optional page mode on its command line, and then polls for its window by class and title.
 * The window's counters are read with application-range messages that it answers synchronously.
 * The process is terminated when the object goes, if it is still running.
 */
#include "support/pattern_window.h"

#include <string>
#include <thread>

namespace mirel::test {

namespace {

// The running program's folder plus name; cutting just after the last slash or backslash keeps the
// separator.
std::wstring beside_this_program(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder + name;
}

}  // namespace

PatternWindow::PatternWindow(int x, int y, int width, int height, bool page) : rect_{x, y, x + width, y + height} {
  // The process ID plus a counter per process makes each title unique, so FindWindowW finds this
  // window and not a leftover one.
  static int count = 0;
  const std::wstring title =
      L"mirel-pattern-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count);
  const std::wstring program = beside_this_program(L"mirel-test-pattern-window.exe");
  std::wstring command = L"\"" + program + L"\" " + std::to_wstring(x) + L" " + std::to_wstring(y) + L" " +
                         std::to_wstring(width) + L" " + std::to_wstring(height) + L" " + title +
                         (page ? L" page" : L"");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // On failure window_ stays null, which callers see through window().
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process_))
    return;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!window_ && std::chrono::steady_clock::now() < deadline) {
    window_ = FindWindowW(L"MirelTestPattern", title.c_str());
    if (!window_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

PatternWindow::~PatternWindow() {
  end();
  if (process_.hProcess) CloseHandle(process_.hProcess);
  if (process_.hThread) CloseHandle(process_.hThread);
}

void PatternWindow::end() {
  if (!process_.hProcess) return;
  // A zero wait that times out means the process is still running; only then is it killed, and the
  // wait of up to 10 s lets it exit before the handles close.
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 10000);
  }
}

long PatternWindow::ask(UINT message) const {
  DWORD_PTR answer = 0;
  // The 5 s limit and SMTO_ABORTIFHUNG keep a hung or gone window from blocking the test; such a
  // failure reads as -1.
  if (!SendMessageTimeoutW(window_, message, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) return -1;
  return static_cast<long>(answer);
}

long PatternWindow::wheel_count() const { return ask(WM_APP + 1); }
long PatternWindow::wheel_delta() const { return ask(WM_APP + 2); }
long PatternWindow::offset() const { return ask(WM_APP + 3); }

}  // namespace mirel::test
