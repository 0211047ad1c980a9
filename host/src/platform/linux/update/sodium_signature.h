/*
 * Declares the libsodium-backed Signature: Ed25519 verification and BLAKE2b-512 hashing, usable
 * once the constructor has initialised the library.
 */
#pragma once

#include "platform/crypto.h"

namespace mirel::platform::linux_impl {

// Ed25519 and BLAKE2b from libsodium.
class SodiumSignature final : public Signature {
 public:
  SodiumSignature();
  bool verify_ed25519(std::string_view message, const Ed25519Signature& signature,
                      const Ed25519PublicKey& key) override;
  Blake2b512Digest blake2b_512(std::string_view data) override;
};

}  // namespace mirel::platform::linux_impl
