#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "common/result.h"
#include "platform/screen.h"

namespace mirel::screen {

// A PNG file of at most this many bytes goes to the page; a taller result is cut from the bottom.
inline constexpr std::size_t kScrollPngLimit = 4'800'000;

struct LimitedPng {
  std::vector<std::uint8_t> png;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool cut = false;  // rows were dropped to fit the limit
};

using RgbPngEncoder = std::function<Result<std::vector<std::uint8_t>>(const platform::RgbaImage&)>;

// Encodes as RGB PNG, dropping bottom rows while the file is too large; `encoder` is for tests.
Result<LimitedPng> encode_within_limit(platform::RgbaImage image, const RgbPngEncoder& encoder = {});

}  // namespace mirel::screen
