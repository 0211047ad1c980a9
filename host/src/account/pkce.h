#pragma once

#include <string>

#include "common/result.h"
#include "platform/crypto.h"

namespace mirel::account {

// The proof key (RFC 7636, S256) and the state value of one sign-in attempt.
struct ProofKey {
  std::string verifier;   // 32 random bytes, base64url (43 characters); never leaves the host before the exchange
  std::string state;      // 24 random bytes, base64url (32 characters)
  std::string challenge;  // SHA-256 of the verifier's characters, base64url (43 characters)
};

// Fails with "no randomness: " and the system's text.
Result<ProofKey> make_proof_key(platform::SystemRandom& random, platform::Sha256& sha256);

}  // namespace mirel::account
