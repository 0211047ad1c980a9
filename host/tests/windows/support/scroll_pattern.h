#pragma once

#include <cstdint>

namespace mirel::test {

// The long page of the pattern window's "page" mode: every row differs from its neighbours and
// across its width, so that joined screens can be lined up and checked pixel for pixel.
inline constexpr int kPageHeight = 1200;
inline constexpr int kRowsPerNotch = 40;

struct PageColour {
  std::uint8_t r, g, b;
  bool operator==(const PageColour&) const = default;
};

inline PageColour page_colour(int x, int row) {
  const auto band = static_cast<std::uint32_t>(row) * 2654435761u;
  const auto column = static_cast<std::uint32_t>(x / 16);
  return {static_cast<std::uint8_t>(band >> 24), static_cast<std::uint8_t>((band >> 16) ^ (column * 37)),
          static_cast<std::uint8_t>(row & 0xFF)};
}

}  // namespace mirel::test
