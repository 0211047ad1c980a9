/*
 * Draws 32 random bytes for the verifier and 24 for the state, base64url-encodes both, and derives
 * the challenge from the verifier. If either draw fails, the result is a "no randomness: "
 * failure.
 */
#include "account/pkce.h"

#include <array>

#include "common/base64.h"

namespace mirel::account {

Result<ProofKey> make_proof_key(platform::SystemRandom& random, platform::Sha256& sha256) {
  std::array<std::uint8_t, 32> verifier{};
  std::array<std::uint8_t, 24> state{};
  if (auto drawn = random.fill(verifier); !drawn) return fail("no randomness: " + drawn.error());
  if (auto drawn = random.fill(state); !drawn) return fail("no randomness: " + drawn.error());
  ProofKey key;
  key.verifier = base64url(verifier);
  key.state = base64url(state);
  // The hash is taken over the verifier's encoded characters, not its raw bytes, as S256 requires.
  key.challenge = base64url(sha256.digest(key.verifier));
  return key;
}

}  // namespace mirel::account
