#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mirel::account {

// Decodes as UTF-8, replacing each invalid sequence with U+FFFD.
std::string utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// How many UTF-16 code units the text takes; nothing when it is not valid UTF-8.
std::optional<std::size_t> utf16_length(std::string_view text);

}  // namespace mirel::account
