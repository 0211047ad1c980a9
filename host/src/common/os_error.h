#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mirel {

// An operating-system failure as text: the message with trailing white space removed, a space,
// and the code in parentheses as 0x and eight upper-case hex digits ("Connection refused
// (0x80040206)"). With no message, the code alone ("0x80004005").
std::string os_error_text(std::string_view message, std::uint32_t code);

// Codes the page recognises in error texts, whatever the platform.
inline constexpr std::uint32_t kCodeAccessDenied = 0x80070005;
inline constexpr std::uint32_t kCodeNotFound = 0x80070490;
inline constexpr std::uint32_t kCodeDeviceInvalidated = 0x88890004;
inline constexpr std::uint32_t kCodeDeviceInUse = 0x8889000A;
inline constexpr std::uint32_t kCodeFail = 0x80004005;

// The code for a POSIX errno: the recognised codes where the meaning matches (access, not
// found, busy), otherwise 0x80040100 plus the errno.
std::uint32_t errno_code(int error);

// os_error_text of strerror(error) with errno_code(error).
std::string errno_error_text(int error);

}  // namespace mirel
