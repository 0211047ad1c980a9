/*
 * Deterministic implementations of the crypto interfaces: random bytes come from a locked counter,
 * and digests and signatures are built from plain prefixes of their input, so tests can predict
 * and build every result by hand.
 */
#include "fakes/fake_crypto.h"

#include <algorithm>

namespace mirel::platform::fake {

Result<void> FakeRandom::fill(std::span<std::uint8_t> out) {
  std::lock_guard lock(mutex_);
  if (failure) return fail(*failure);
  // The counter is a uint8_t that carries over between calls, so it wraps from 255 to 0 and the
  // bytes repeat every 256 draws.
  for (auto& byte : out) byte = next_++;
  return {};
}

Sha256Digest FakeSha256::digest(std::string_view data) {
  Sha256Digest out{};
  std::copy_n(data.begin(), std::min(data.size(), out.size()), out.begin());
  return out;
}

bool FakeSignature::verify_ed25519(std::string_view message, const Ed25519Signature& signature,
                                   const Ed25519PublicKey& key) {
  std::array<std::uint8_t, 32> head{};
  std::copy_n(message.begin(), std::min<std::size_t>(message.size(), 32), head.begin());
  return std::equal(key.begin(), key.end(), signature.begin()) &&
         std::equal(head.begin(), head.end(), signature.begin() + 32);
}

Blake2b512Digest FakeSignature::blake2b_512(std::string_view data) {
  Blake2b512Digest out{};
  std::copy_n(data.begin(), std::min(data.size(), out.size()), out.begin());
  return out;
}

}  // namespace mirel::platform::fake
