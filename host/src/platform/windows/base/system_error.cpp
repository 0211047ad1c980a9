/*
 * Turns Win32 and Winsock error codes into text. FormatMessageW supplies the system's wording, and
 * system_error_text adds the code, using "Unknown error" when the system has no message.
 */
#include "platform/windows/base/system_error.h"

#include <windows.h>

#include <cwctype>

#include "platform/windows/base/wide_text.h"

namespace mirel::platform::windows {

std::string system_message(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // When FormatMessageW fails it returns 0 and leaves buffer null, so the message is empty.
  std::wstring message(buffer ? buffer : L"", length);
  LocalFree(buffer);
  while (!message.empty() && std::iswspace(message.back())) message.pop_back();
  return narrow(message);
}

std::string system_error_text(std::uint32_t code) {
  auto message = system_message(code);
  if (message.empty()) message = "Unknown error";
  return message + " (os error " + std::to_string(code) + ")";
}

}  // namespace mirel::platform::windows
