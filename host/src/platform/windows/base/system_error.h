#pragma once

#include <cstdint>
#include <string>

namespace mirel::platform::windows {

// The system's message for a Win32 or Winsock error code, trailing white space removed.
std::string system_message(std::uint32_t code);

// "<system message> (os error N)".
std::string system_error_text(std::uint32_t code);

}  // namespace mirel::platform::windows
