#pragma once

#include <cstdint>
#include <string>

namespace mirel::platform::windows {

// The HRESULT Windows makes of a Win32 error code: 0x8007 and the code's low 16 bits (0 stays 0).
std::uint32_t hresult_from_win32(std::uint32_t code);

// The system's text for an HRESULT followed by the code: "Access is denied. (0x80070005)".
std::string hresult_text(std::uint32_t hresult);

// hresult_text of the calling thread's last Win32 error. With no error recorded (a call that
// failed without saying why) it is E_FAIL's text.
std::string last_error_text();

}  // namespace mirel::platform::windows
