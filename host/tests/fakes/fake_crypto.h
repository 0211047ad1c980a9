#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/crypto.h"

namespace mirel::platform::fake {

// Deterministic "random" bytes: a running counter, so every draw differs. `failure` makes the
// next draws fail with that text.
class FakeRandom final : public SystemRandom {
 public:
  Result<void> fill(std::span<std::uint8_t> out) override;

  std::optional<std::string> failure;

 private:
  std::mutex mutex_;
  std::uint8_t next_ = 0;
};

// Not a hash: the digest is the first 32 bytes of the input, zero-padded, so a test can tell
// which text was digested.
class FakeSha256 final : public Sha256 {
 public:
  Sha256Digest digest(std::string_view data) override;
};

// Not cryptography: a signature is valid when its first 32 bytes equal the key and its last 32
// bytes equal the first 32 of the message; the "hash" is the first 64 bytes, zero-padded.
// Lets unit tests make accepted and refused signatures by hand.
class FakeSignature final : public Signature {
 public:
  bool verify_ed25519(std::string_view message, const Ed25519Signature& signature,
                      const Ed25519PublicKey& key) override;
  Blake2b512Digest blake2b_512(std::string_view data) override;
};

}  // namespace mirel::platform::fake
