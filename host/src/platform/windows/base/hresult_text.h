#pragma once

#include <windows.h>

#include <string>

namespace mirel::platform::windows {

// os_error_text of a failed COM or Win32 call: the description the failing call left as COM error
// information when there is one, else the system's message for the code, then the code.
std::string hresult_text(HRESULT code);

// hresult_text of the calling thread's last Win32 error.
std::string last_error_text();

}  // namespace mirel::platform::windows
