/*
 * Predictable random bytes and digests: fill writes successive counter values under a lock, and a
 * digest is the input's first 32 bytes.
 */
#include "platform/fake/fake_crypto.h"

#include <algorithm>

namespace mirel::platform::fake {

Result<void> FakeRandom::fill(std::span<std::uint8_t> out) {
  std::lock_guard lock(mutex_);
  if (failure) return fail(*failure);
  for (auto& byte : out) byte = next_++;
  return {};
}

Sha256Digest FakeSha256::digest(std::string_view data) {
  Sha256Digest out{};
  // Input shorter than 32 bytes leaves the remaining digest bytes zero.
  std::copy_n(data.begin(), std::min(data.size(), out.size()), out.begin());
  return out;
}

}  // namespace mirel::platform::fake
