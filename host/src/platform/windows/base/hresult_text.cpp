#include "platform/windows/base/hresult_text.h"

#include <oleauto.h>

#include "common/os_error.h"
#include "platform/windows/base/com.h"
#include "platform/windows/base/system_error.h"
#include "platform/windows/base/wide_text.h"

namespace mirel::platform::windows {
namespace {

// Takes (and so clears) the thread's COM error information.
std::string error_info_description() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.put()) != S_OK || !info) return {};
  BSTR description = nullptr;
  if (FAILED(info->GetDescription(&description)) || !description) return {};
  std::string text = narrow(std::wstring_view(description, SysStringLen(description)));
  SysFreeString(description);
  return text;
}

}  // namespace

std::string hresult_text(HRESULT code) {
  const auto unsigned_code = static_cast<std::uint32_t>(code);
  std::string message = error_info_description();
  if (message.empty()) message = system_message(unsigned_code);
  // The message table knows Win32 errors by their own number more often than in HRESULT form.
  if (message.empty() && HRESULT_FACILITY(code) == FACILITY_WIN32) message = system_message(HRESULT_CODE(code));
  return os_error_text(message, unsigned_code);
}

std::string last_error_text() { return hresult_text(HRESULT_FROM_WIN32(GetLastError())); }

}  // namespace mirel::platform::windows
