#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace mirel::platform {

inline constexpr int kIconSize = 32;
inline constexpr std::size_t kIconBytes = kIconSize * kIconSize * 4;

// One application icon at 32 x 32, rows top to bottom, 4 bytes per pixel in blue, green, red,
// alpha order. `mask` (same layout) is the icon's transparency mask when it has one: a pixel
// whose first byte is non-zero is transparent. Platforms whose icons carry alpha leave it empty.
struct IconBitmaps {
  std::array<std::uint8_t, kIconBytes> color{};
  std::optional<std::array<std::uint8_t, kIconBytes>> mask;
};

class AppIcons {
 public:
  virtual ~AppIcons() = default;

  // The icon of the application whose executable is at `image_path`; nullopt when it has none
  // or it cannot be read. May block (file and theme lookups).
  virtual std::optional<IconBitmaps> extract(const std::string& image_path) = 0;
};

}  // namespace mirel::platform
