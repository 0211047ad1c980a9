/*
 * Formats OS failures as text with a hex code and maps POSIX errno values onto the codes the page
 * recognises.
 */
#include "common/os_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace mirel {

std::string os_error_text(std::string_view message, std::uint32_t code) {
  while (!message.empty() && std::strchr(" \t\r\n\v\f", message.back()) != nullptr) message.remove_suffix(1);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
  if (message.empty()) return hex;
  std::string text(message);
  text += " (";
  text += hex;
  text += ')';
  return text;
}

std::uint32_t errno_code(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return kCodeAccessDenied;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ESRCH:
      return kCodeNotFound;
    case EBUSY:
      return kCodeDeviceInUse;
    default:
      // Any other errno keeps only its low byte: 22 gives 0x80040116, and 300 gives 0x8004012C.
      return 0x80040100u + static_cast<std::uint32_t>(error & 0xFF);
  }
}

std::string errno_error_text(int error) {
  // The C library's strerror text, read in a thread-safe way on every platform.
  return os_error_text(std::generic_category().message(error), errno_code(error));
}

}  // namespace mirel
