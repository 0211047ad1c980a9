#pragma once

#include "platform/crypto.h"

namespace mirel::platform::windows {

// The system's preferred random number generator (BCryptGenRandom).
class BcryptRandom final : public SystemRandom {
 public:
  Result<void> fill(std::span<std::uint8_t> out) override;
};

// SHA-256 through the CNG hash provider.
class BcryptSha256 final : public Sha256 {
 public:
  Sha256Digest digest(std::string_view data) override;
};

}  // namespace mirel::platform::windows
