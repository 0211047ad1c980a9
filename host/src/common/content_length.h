#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mirel {

// A `Content-Length` value that is a plain decimal number (surrounding blanks allowed), or none.
std::optional<std::uint64_t> plain_content_length(std::string_view value);

}  // namespace mirel
