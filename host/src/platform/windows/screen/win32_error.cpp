/*
 * Turns Win32 error codes and HRESULTs into readable text. A code is widened to an HRESULT,
 * FormatMessageW supplies the system's wide message, and that message is converted to UTF-8 and
 * joined with the code by os_error_text.
 */
#include "platform/windows/screen/win32_error.h"

#include <windows.h>

#include "common/os_error.h"

namespace mirel::platform::windows {

namespace {

// Two passes: the first asks only for the UTF-8 size, the second fills a string of exactly that
// size. The length is explicit, so no terminator is copied.
std::string utf8(const wchar_t* text, int length) {
  if (length <= 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  return out;
}

// Owns the buffer that FormatMessageW allocates, so it is released on every return path.
struct LocalBuffer {
  wchar_t* text = nullptr;
  ~LocalBuffer() { LocalFree(text); }
};

}  // namespace

std::uint32_t hresult_from_win32(std::uint32_t code) {
  // Zero and values that already carry the failure bit pass through unchanged; otherwise 5 becomes
  // 0x80070005, for example.
  if (code == 0 || (code & 0x80000000u)) return code;
  return 0x80070000u | (code & 0xFFFFu);
}

std::string hresult_text(std::uint32_t hresult) {
  LocalBuffer buffer;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, hresult, 0, reinterpret_cast<wchar_t*>(&buffer.text), 0, nullptr);
  // When FormatMessageW finds no text, length is 0 and the message part is empty.
  return os_error_text(utf8(buffer.text, static_cast<int>(length)), hresult);
}

std::string last_error_text() {
  const DWORD code = GetLastError();
  // A zero last error would read as success, so kCodeFail's text is reported instead.
  return hresult_text(code ? hresult_from_win32(code) : kCodeFail);
}

}  // namespace mirel::platform::windows
