#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace mirel::account {

// Base64url without padding (RFC 4648 section 5): `A`–`Z`, `a`–`z`, `0`–`9`, `-`, `_`.
std::string base64url(std::span<const std::uint8_t> bytes);

}  // namespace mirel::account
