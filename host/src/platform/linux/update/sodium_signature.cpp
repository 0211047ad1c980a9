/*
 * Implements the Signature interface on libsodium: the constructor starts the library,
 * verify_ed25519 checks a detached Ed25519 signature over a message, and blake2b_512 makes an
 * unkeyed 64-byte BLAKE2b digest.
 */
#include "platform/linux/update/sodium_signature.h"

#include <sodium.h>

#include <stdexcept>

namespace mirel::platform::linux_impl {

SodiumSignature::SodiumSignature() {
  // sodium_init gives 1 when the library is already started, so only a negative result fails and
  // several instances may be built.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

bool SodiumSignature::verify_ed25519(std::string_view message, const Ed25519Signature& signature,
                                     const Ed25519PublicKey& key) {
  // The asserts tie the array sizes to libsodium's, so data() hands the call exactly the bytes it
  // reads.
  static_assert(crypto_sign_BYTES == sizeof(Ed25519Signature));
  static_assert(crypto_sign_PUBLICKEYBYTES == sizeof(Ed25519PublicKey));
  return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.data()) == 0;
}

Blake2b512Digest SodiumSignature::blake2b_512(std::string_view data) {
  static_assert(crypto_generichash_BYTES_MAX == sizeof(Blake2b512Digest));
  Blake2b512Digest out{};
  crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                     0);
  return out;
}

}  // namespace mirel::platform::linux_impl
