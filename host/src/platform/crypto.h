#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/result.h"

namespace mirel::platform {

// The operating system's cryptographic random source.
class SystemRandom {
 public:
  virtual ~SystemRandom() = default;
  // Fills all of `out`, or fails with the system's text.
  virtual Result<void> fill(std::span<std::uint8_t> out) = 0;
};

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  virtual ~Sha256() = default;
  virtual Sha256Digest digest(std::string_view data) = 0;
};

}  // namespace mirel::platform
