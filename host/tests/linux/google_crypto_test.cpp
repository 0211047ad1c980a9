/*
 * Tests the PKCE proof key built with the Linux random and SHA-256 sources. The challenge must be
 * the base64url SHA-256 of the verifier, and repeated attempts must draw fresh values.
 */
#include <gtest/gtest.h>

#include <set>

#include "account/pkce.h"
#include "common/base64.h"
#include "platform/linux/account/getrandom_random.h"
#include "platform/linux/account/sodium_sha256.h"

namespace mirel::account {
namespace {

TEST(GoogleProofKey, ChallengeIsTheS256OfTheVerifier) {
  platform::linux_impl::SodiumSha256 sha256;
  // RFC 7636 appendix B.
  EXPECT_EQ(base64url(sha256.digest("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(GoogleProofKey, EachAttemptDrawsFreshValuesOfTheRightShape) {
  platform::linux_impl::GetrandomRandom random;
  platform::linux_impl::SodiumSha256 sha256;
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    auto key = make_proof_key(random, sha256);
    ASSERT_TRUE(key) << key.error();
    // 43 characters is the unpadded base64url length of 32 bytes.
    EXPECT_EQ(key->verifier.size(), 43u);
    EXPECT_EQ(key->state.size(), 32u);
    EXPECT_EQ(key->challenge, base64url(sha256.digest(key->verifier)));
    // Every field may use only the base64url alphabet, with no padding.
    for (const auto& text : {key->verifier, key->state, key->challenge})
      EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                std::string::npos);
    seen.insert(key->verifier);
    seen.insert(key->state);
  }
  // Eight verifiers plus eight states make 16 only if no value repeats, whether within one attempt
  // or across attempts.
  EXPECT_EQ(seen.size(), 16u);
}

}  // namespace
}  // namespace mirel::account
