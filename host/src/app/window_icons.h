#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace mirel::app {

// The application's icon as PNG files of several sizes, compiled into the executable.
struct WindowIcon {
  const unsigned char* data;
  std::size_t size;
};

extern const WindowIcon kWindowIcons[];
extern const std::size_t kWindowIconCount;

inline std::vector<std::string_view> window_icon_pngs() {
  std::vector<std::string_view> pngs;
  for (std::size_t i = 0; i < kWindowIconCount; ++i)
    pngs.emplace_back(reinterpret_cast<const char*>(kWindowIcons[i].data), kWindowIcons[i].size);
  return pngs;
}

}  // namespace mirel::app
