#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "account/pkce.h"
#include "common/base64.h"
#include "platform/windows/account/bcrypt_crypto.h"

namespace mirel::platform::windows {
namespace {

std::string hex(const Sha256Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (auto byte : digest) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
  return out;
}

TEST(BcryptSha256, KnownAnswers) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  BcryptSha256 sha256;
  for (const auto& c : cases) EXPECT_EQ(hex(sha256.digest(c.input)), c.digest) << c.input.substr(0, 60);
}

// RFC 7636, appendix B: the challenge the service checks the verifier against.
TEST(BcryptSha256, ProofKeyChallengeOfTheRfcExample) {
  BcryptSha256 sha256;
  EXPECT_EQ(base64url(sha256.digest("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(BcryptRandom, FillsEveryByteAndNeverRepeats) {
  BcryptRandom random;
  EXPECT_TRUE(random.fill({}));
  std::vector<std::uint8_t> a(1 << 16), b(1 << 16);
  ASSERT_TRUE(random.fill(a));
  ASSERT_TRUE(random.fill(b));
  EXPECT_NE(a, b);
  // Every byte value turns up in 64 KiB of random bytes (a missed one is a 1-in-10^100 event).
  std::array<bool, 256> seen{};
  for (auto byte : a) seen[byte] = true;
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }));
}

TEST(BcryptRandom, ProofKeysFromTheSystemSourceHaveTheirShapeAndDiffer) {
  BcryptRandom random;
  BcryptSha256 sha256;
  auto first = account::make_proof_key(random, sha256);
  auto second = account::make_proof_key(random, sha256);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(first->verifier.size(), 43u);
  EXPECT_EQ(first->state.size(), 32u);
  EXPECT_EQ(first->challenge, base64url(sha256.digest(first->verifier)));
  EXPECT_NE(first->verifier, second->verifier);
  EXPECT_NE(first->state, second->state);
}

}  // namespace
}  // namespace mirel::platform::windows
