/*
 * Trims spaces and tabs, then accepts only ASCII digits, so signs, hex forms and inner blanks give
 * none.
 */
#include "common/content_length.h"

#include <charconv>

namespace mirel {

std::optional<std::uint64_t> plain_content_length(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  for (char c : value)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t n = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  // After the digit check, this fails only when the value exceeds 64 bits.
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return n;
}

}  // namespace mirel
