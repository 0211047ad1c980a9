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

using Ed25519PublicKey = std::array<std::uint8_t, 32>;
using Ed25519Signature = std::array<std::uint8_t, 64>;
using Blake2b512Digest = std::array<std::uint8_t, 64>;

// Detached Ed25519 signatures and the BLAKE2b-512 hash that minisign signs packages through.
class Signature {
 public:
  virtual ~Signature() = default;
  virtual bool verify_ed25519(std::string_view message, const Ed25519Signature& signature,
                              const Ed25519PublicKey& key) = 0;
  virtual Blake2b512Digest blake2b_512(std::string_view data) = 0;
};

}  // namespace mirel::platform
