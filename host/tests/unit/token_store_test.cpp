/*
 * Tests the save_token, load_token and clear_token commands as the page calls them over the
 * dispatcher, backed by a fake credential store, then calls save_token directly. call() sends one
 * message as the main window and pumps the fake shell until the reply arrives; every reply is an
 * object with ok or err. The checks cover an empty store, replacement, a length limit counted in
 * UTF-16 code units, a missing argument, and storage errors that keep the store's text without
 * showing the token.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "account/token_store.h"
#include "app/account_commands.h"
#include "fakes/fake_capture_protection.h"
#include "fakes/fake_credentials.h"
#include "fakes/fake_crypto.h"
#include "fakes/fake_shell.h"

namespace mirel::app {
namespace {

// The refusal text for a token longer than 1280 UTF-16 code units, as the cases below show.
const std::string kLimitMessage = "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars";

// The bridge as the page sees it, over fake secure storage.
class TokenCommandsTest : public testing::Test {
 protected:
  platform::fake::FakeShell shell;
  platform::fake::FakeCaptureProtection protection{shell};
  platform::fake::FakeCredentialStore credentials;
  platform::fake::FakeRandom random;
  platform::fake::FakeSha256 sha256;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mirel-token-" + std::to_string(::getpid()));
  App app{builtin_app_config().value(), shell, protection, dir / "window-state.json"};

  void SetUp() override { register_account_commands(app, {credentials, random, sha256}); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  Json call(const std::string& command, Json args = Json::object()) {
    Json message = Json::object();
    message["cmd"] = command;
    message["args"] = std::move(args);
    std::promise<std::string> replied;
    auto future = replied.get_future();
    app.dispatcher.dispatch(message.dump(), bridge::Invocation{"main", nullptr},
                            [&](const std::string& r) { replied.set_value(r); });
    while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) shell.drain();
    return Json::parse(future.get());
  }
  Json save(const std::string& token) { return call("save_token", Json{{"token", token}}); }
  Json stored() { return call("load_token"); }
};

// n UTF-16 code units made of characters that each take `units` of them.
std::string token_of_units(std::size_t n, const std::string& character, std::size_t units) {
  std::string token;
  for (std::size_t i = 0; i < n / units; ++i) token += character;
  if (n % units) token += "a";
  return token;
}

TEST_F(TokenCommandsTest, NothingStoredLoadsAsNullAndClearsWithoutError) {
  EXPECT_EQ(stored(), Json::parse(R"({"ok":null})"));
  EXPECT_EQ(call("clear_token"), Json::parse(R"({"ok":null})"));
  // Clearing twice succeeds, since a missing token is not an error.
  EXPECT_EQ(call("clear_token"), Json::parse(R"({"ok":null})"));
}

TEST_F(TokenCommandsTest, SaveReplacesAndClearRemoves) {
  // Characters of two, three and four UTF-8 bytes must round-trip unchanged.
  const std::string unicode = "t\xC3\xB6ken-\xE2\x9C\x93-\xF0\x9F\x94\x91";
  EXPECT_EQ(save("first"), Json::parse(R"({"ok":null})"));
  EXPECT_EQ(save(unicode), Json::parse(R"({"ok":null})"));
  EXPECT_EQ(stored()["ok"], unicode);
  EXPECT_EQ(call("clear_token"), Json::parse(R"({"ok":null})"));
  EXPECT_EQ(stored()["ok"], nullptr);
}

TEST_F(TokenCommandsTest, TheLimitCountsUtf16CodeUnits) {
  struct Case {
    std::string character;
    std::size_t units;
  };
  // "é" takes two bytes but one UTF-16 unit, while the four-byte character takes two units, so the
  // limit follows units, not bytes or characters.
  for (const Case& c : {Case{"a", 1}, Case{"\xC3\xA9", 1}, Case{"\xF0\x9F\x94\x91", 2}}) {
    const std::string fits = token_of_units(1280, c.character, c.units);
    const std::string too_long = token_of_units(1281, c.character, c.units);
    ASSERT_EQ(save(fits), Json::parse(R"({"ok":null})"));
    const Json refused = save(too_long);
    EXPECT_EQ(refused["err"], kLimitMessage);
    // The refused token was not written: the previous one is still there.
    EXPECT_EQ(stored()["ok"], fits);
  }
}

TEST_F(TokenCommandsTest, AMissingTokenArgumentLeavesTheStoreUntouched) {
  // The argument check fails before anything is written.
  EXPECT_EQ(call("save_token")["err"],
            "invalid args `token` for command `save_token`: command save_token missing required key token");
  EXPECT_EQ(credentials.writes(), 0u);
}

TEST_F(TokenCommandsTest, StorageFailuresKeepTheirTextAndNeverShowTheToken) {
  // Makes every store call fail with this text.
  credentials.unreachable = "Cannot autolaunch D-Bus without X11 $DISPLAY";
  // All three commands wrap the store's text in the same prefix, and none of the errors includes
  // the token.
  for (const auto& reply : {save("secret-token-value"), stored(), call("clear_token")})
    EXPECT_EQ(reply["err"], "Couldn't access platform secure storage: Cannot autolaunch D-Bus without X11 $DISPLAY");

  credentials.unreachable.reset();
  // Bytes that are not valid UTF-8, stored under the token's own service and user, make loading
  // fail.
  credentials.put_raw(account::kTokenService, account::kTokenUser, "bad\xff\xfe-secret");
  const Json reply = stored();
  EXPECT_EQ(reply["err"], "Data is not UTF-8 encoded");
}

TEST(TokenStore, UsesTheApplicationsServiceAndUserNames) {
  platform::fake::FakeCredentialStore credentials;
  ASSERT_TRUE(account::save_token(credentials, "value"));
  // Reads the raw entry back under the fixed service and user names the commands use.
  auto raw = credentials.read("ai.mirel.desktop", "access_token");
  ASSERT_TRUE(raw && raw->has_value());
  EXPECT_EQ(**raw, "value");
}

}  // namespace
}  // namespace mirel::app
