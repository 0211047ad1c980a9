#pragma once

#include "platform/crypto.h"

namespace mirel::platform::linux_impl {

// The kernel's CSPRNG through getrandom(2).
class GetrandomRandom final : public SystemRandom {
 public:
  Result<void> fill(std::span<std::uint8_t> out) override;
};

}  // namespace mirel::platform::linux_impl
