/*
 * Computes a SHA-256 digest with libsodium; the static assertion keeps the digest array's size
 * equal to libsodium's output size.
 */
#include "platform/linux/account/sodium_sha256.h"

#include <sodium.h>

namespace mirel::platform::linux_impl {

Sha256Digest SodiumSha256::digest(std::string_view data) {
  static_assert(crypto_hash_sha256_BYTES == sizeof(Sha256Digest));
  Sha256Digest out{};
  crypto_hash_sha256(out.data(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return out;
}

}  // namespace mirel::platform::linux_impl
