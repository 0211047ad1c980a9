#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

#include <memory>

#include "account/token_store.h"
#include "platform/windows/account/credential_manager_store.h"

namespace mirel::platform::windows {
namespace {

constexpr char kService[] = "ai.mirel.desktop.tests";
constexpr char kUser[] = "access_token";
constexpr wchar_t kTarget[] = L"access_token.ai.mirel.desktop.tests";

struct CredFreer {
  void operator()(CREDENTIALW* credential) const { CredFree(credential); }
};

// The record as other tools (the Credential Manager control panel, cmdkey) read it.
std::unique_ptr<CREDENTIALW, CredFreer> raw_record() {
  CREDENTIALW* raw = nullptr;
  if (!CredReadW(kTarget, CRED_TYPE_GENERIC, 0, &raw)) return nullptr;
  return std::unique_ptr<CREDENTIALW, CredFreer>(raw);
}

class CredentialManagerTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store.remove(kService, kUser)); }
  void TearDown() override { (void)store.remove(kService, kUser); }
  CredentialManagerStore store;
};

TEST_F(CredentialManagerTest, WritesReadsReplacesAndRemoves) {
  auto missing = store.read(kService, kUser);
  ASSERT_TRUE(missing) << missing.error();
  EXPECT_FALSE(missing->has_value());

  ASSERT_TRUE(store.write(kService, kUser, "first"));
  ASSERT_TRUE(store.write(kService, kUser, "second"));
  auto read = store.read(kService, kUser);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->value_or("<none>"), "second");

  ASSERT_TRUE(store.remove(kService, kUser));
  EXPECT_FALSE(store.read(kService, kUser)->has_value());
  // Removing what is not there succeeds.
  EXPECT_TRUE(store.remove(kService, kUser));
}

TEST_F(CredentialManagerTest, RecordIsAGenericCredentialHoldingUtf16WithoutTerminator) {
  const std::string token = "tok\xC3\xA9n \xF0\x9F\x94\x91";  // "tokén 🔑": a surrogate pair too
  ASSERT_TRUE(store.write(kService, kUser, token));
  const auto record = raw_record();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
  EXPECT_EQ(std::wstring(record->TargetName), kTarget);
  EXPECT_EQ(std::wstring(record->UserName), L"access_token");
  EXPECT_EQ(record->Persist, static_cast<DWORD>(CRED_PERSIST_ENTERPRISE));
  const std::wstring expected = L"tok\u00E9n \U0001F511";
  ASSERT_EQ(record->CredentialBlobSize, expected.size() * sizeof(wchar_t));
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(record->CredentialBlob), expected.size()), expected);
  EXPECT_EQ(store.read(kService, kUser)->value_or(""), token);
}

TEST_F(CredentialManagerTest, HoldsAtMost1280Utf16UnitsAndKeepsTheEarlierSecretWhenRefused) {
  const std::string at_limit(1280, 'a');
  ASSERT_TRUE(store.write(kService, kUser, at_limit));
  EXPECT_EQ(store.read(kService, kUser)->value_or(""), at_limit);

  const std::string too_long[] = {
      std::string(1281, 'b'),
      // 640 characters outside the basic plane are 1280 units; one more ASCII character is over.
      [] {
        std::string text;
        for (int i = 0; i < 640; ++i) text += "\xF0\x9F\x94\x91";
        return text + "c";
      }(),
  };
  for (const auto& secret : too_long) {
    auto written = store.write(kService, kUser, secret);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
    EXPECT_EQ(store.read(kService, kUser)->value_or(""), at_limit);
  }
}

TEST_F(CredentialManagerTest, BlobThatIsNotUtf16IsRefusedOnRead) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> blob;
  };
  const Case cases[] = {
      {"odd byte count", {'a', 0, 'b'}},
      {"lone high surrogate", {0x3D, 0xD8, 'a', 0}},
  };
  for (const auto& c : cases) {
    std::wstring target = kTarget;
    std::wstring user = L"access_token";
    auto blob = c.blob;
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = user.data();
    credential.Persist = CRED_PERSIST_ENTERPRISE;
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = blob.data();
    ASSERT_TRUE(CredWriteW(&credential, 0)) << c.name;
    auto read = store.read(kService, kUser);
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.error(), "Data is not UTF-8 encoded") << c.name;
  }
}

// The token commands on the real Credential Manager, on the app's own entry (the suite runs in a
// throwaway Wine prefix, scripts/windows-tests).
TEST_F(CredentialManagerTest, TokenStoreRoundTripsThroughTheAppsEntry) {
  ASSERT_TRUE(account::save_token(store, "the-token"));
  CREDENTIALW* raw = nullptr;
  ASSERT_TRUE(CredReadW(L"access_token.ai.mirel.desktop", CRED_TYPE_GENERIC, 0, &raw));
  CredFree(raw);
  auto loaded = account::load_token(store);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded->value_or(""), "the-token");
  ASSERT_TRUE(account::clear_token(store));
  EXPECT_FALSE(account::load_token(store)->has_value());
  EXPECT_TRUE(account::clear_token(store));
}

}  // namespace
}  // namespace mirel::platform::windows
