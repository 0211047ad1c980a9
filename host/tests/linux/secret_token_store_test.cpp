/*
 * Checks the Secret Service credential store against a real desktop keyring, through load_token,
 * save_token and clear_token. The fixture clears the entry before and after each test, so every
 * test starts with no stored token. The unreachable-service test starts this same binary again as
 * a child, with a session bus address that leads nowhere. The child runs only
 * SecretUnreachableChild and prints each call's outcome on a "STORE: " line. The parent parses
 * those lines and checks that the token itself never shows up in them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "account/token_store.h"
#include "platform/linux/account/secret_credential_store.h"

namespace mirel::account {
namespace {

// The full error text expected for a token one UTF-16 unit over the limit; it is compared whole,
// not as a prefix.
const std::string kLimitMessage = "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars";
// Set only in the child's environment, so its presence tells each test which side of the
// parent/child split it is running on.
const char* kChildVariable = "MIREL_TEST_SECRET_UNREACHABLE_CHILD";
const std::string kSecretToken = "tok-that-must-not-leak";

// Returns everything the command wrote to standard output, or an empty string when the pipe can't
// be opened; callers append 2>&1 where error text matters.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

// Against the real Secret Service of the test desktop (gnome-keyring).
class SecretTokenStoreTest : public testing::Test {
 protected:
  platform::linux_impl::SecretCredentialStore store;
  void SetUp() override {
    // Inside the child these fixture tests are skipped, so the fixture never clears the store over
    // the broken bus.
    if (std::getenv(kChildVariable)) GTEST_SKIP() << "runs only as the parent";
    // Starting from an empty entry keeps load results independent of earlier runs; TearDown
    // ignores the result because nothing is left to assert.
    ASSERT_TRUE(clear_token(store));
  }
  void TearDown() override { (void)clear_token(store); }
};

TEST_F(SecretTokenStoreTest, EmptyKeyringLoadsNullAndClearsTwice) {
  auto loaded = load_token(store);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_FALSE(loaded->has_value());
  EXPECT_TRUE(clear_token(store));
  // Clearing an entry that is already empty must still succeed.
  EXPECT_TRUE(clear_token(store));
}

TEST_F(SecretTokenStoreTest, NonAsciiTokenRoundTripsAndASecondSaveReplacesTheFirst) {
  const std::string token = "eyJ\xC3\xA9\xE2\x9C\x93\xF0\x9F\x94\x91.sig";
  ASSERT_TRUE(save_token(store, "first"));
  // The first save leaves an entry that this save must replace rather than add to, which the
  // single-entry check below confirms.
  auto saved = save_token(store, token);
  ASSERT_TRUE(saved) << saved.error();
  auto loaded = load_token(store);
  ASSERT_TRUE(loaded && loaded->has_value());
  EXPECT_EQ(**loaded, token);
  // One entry, found by the schema's attributes and labelled for the user.
  const std::string listing = run("secret-tool search --all service ai.mirel.desktop user access_token 2>&1");
  EXPECT_NE(listing.find("label = Mirel sign-in token"), std::string::npos) << listing;
  EXPECT_NE(listing.find("schema = ai.mirel.desktop"), std::string::npos) << listing;
  // Each item secret-tool lists begins with a bracketed object path "[/", so a second occurrence
  // means a second entry; with no entry at all, npos + 1 wraps to 0 and this check passes, leaving
  // the label check to fail.
  EXPECT_EQ(listing.find("[/", listing.find("[/") + 1), std::string::npos) << "more than one entry:\n" << listing;

  ASSERT_TRUE(clear_token(store));
  loaded = load_token(store);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->has_value());
}

TEST_F(SecretTokenStoreTest, Stores1280Utf16UnitsAndRefuses1281) {
  // The 4-byte UTF-8 sequence is one surrogate pair, so the token is 1278 + 2 = 1280 UTF-16 units,
  // exactly the limit.
  const std::string fits = std::string(1278, 'a') + "\xF0\x9F\x94\x91";  // 1278 + a surrogate pair
  ASSERT_TRUE(save_token(store, fits));
  // One more ASCII character makes 1281 units; the refusal must leave the 1280-unit token stored.
  auto refused = save_token(store, fits + "b");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kLimitMessage);
  auto loaded = load_token(store);
  ASSERT_TRUE(loaded && loaded->has_value());
  EXPECT_EQ(**loaded, fits);
}

TEST_F(SecretTokenStoreTest, BytesThatAreNotUtf8AreRefusedOnLoad) {
  // Another program may have written the entry with arbitrary bytes.
  run("printf 'bad\\377' | secret-tool store --label=x service ai.mirel.desktop user access_token");
  auto loaded = load_token(store);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "Data is not UTF-8 encoded");
}

TEST_F(SecretTokenStoreTest, AnUnreachableServiceIsReportedWithoutTheToken) {
  // The session bus connection is per process, so the unreachable case runs in a child.
  const std::string output =
      run(std::string(kChildVariable) + "=1 DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus " + "/proc/" +
          std::to_string(::getpid()) + "/exe --gtest_filter=SecretUnreachableChild.* 2>&1");
  int reported = 0;
  for (std::size_t at = output.find("STORE: "); at != std::string::npos; at = output.find("STORE: ", at + 1)) {
    // Skips the 7 characters of "STORE: " and takes the rest of the line; for "STORE: ok\n" at 0
    // that is substr(7, 9 - 0 - 7) = "ok".
    const std::string line = output.substr(at + 7, output.find('\n', at) - at - 7);
    EXPECT_TRUE(line.starts_with("Couldn't access platform secure storage: ")) << line;
    EXPECT_GT(line.size(), std::string("Couldn't access platform secure storage: ").size());
    ++reported;
  }
  // One line each for save, load and clear; a count other than 3 means the child crashed or
  // printed something else.
  EXPECT_EQ(reported, 3) << output;
  EXPECT_EQ(output.find(kSecretToken), std::string::npos) << output;
}

TEST(SecretUnreachableChild, ReportsEachCommandsFailure) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs only as a child of the unreachable test";
  platform::linux_impl::SecretCredentialStore store;
  auto saved = save_token(store, kSecretToken);
  auto loaded = load_token(store);
  auto cleared = clear_token(store);
  // The error strings are printed in place of "ok", so the parent can check that none of them
  // carries the token.
  std::printf("STORE: %s\nSTORE: %s\nSTORE: %s\n", saved ? "ok" : saved.error().c_str(),
              loaded ? "ok" : loaded.error().c_str(), cleared ? "ok" : cleared.error().c_str());
}

}  // namespace
}  // namespace mirel::account
