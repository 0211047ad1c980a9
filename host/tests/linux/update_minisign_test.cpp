// Package signatures made by the real minisign tool, checked with libsodium.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "common/base64.h"
#include "platform/linux/update/sodium_signature.h"
#include "update/minisign.h"

namespace mirel::update {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the bytes as they are; unlike the install test's helper it neither creates folders nor
// sets permissions.
void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Output is discarded; the result is std::system's raw status, which is 0 only when the command
// ran and exited with 0.
int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

class MinisignTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite: two key pairs, "good" and "other", made with -W so signing
  // never waits for a password prompt, and one package file signed by every case.
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "mirel-minisign-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
    for (const char* key : {"good", "other"})
      ASSERT_EQ(run("minisign -G -W -p " + (dir_ / key).string() + ".pub -s " + (dir_ / key).string() + ".key"), 0);
    write_file(dir_ / "package", "a Mirel package\n" + std::string(5000, '\x7f'));
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // The configured form of a key: Base64 of the public-key file.
  static std::string configured(const char* key) {
    const std::string file = read_file(dir_ / (std::string(key) + ".pub"));
    // The whole .pub file is encoded, comment line included, not just the key line.
    return base64(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
  }

  static std::string sign(const char* key, const std::string& comment, bool legacy = false) {
    const fs::path signature = dir_ / "package.minisig";
    // Removing the old signature first makes a failed signing return empty text rather than the
    // previous case's signature.
    fs::remove(signature);
    const int status =
        run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + (dir_ / key).string() + ".key -m " +
            (dir_ / "package").string() + " -x " + signature.string() + " -t '" + comment + "'");
    EXPECT_EQ(status, 0);
    return read_file(signature);
  }

  // The verdict on the package (or `data`) with the good key, as the download would report it.
  static std::string verdict(const std::string& signature_text, std::optional<std::string> data = std::nullopt) {
    platform::linux_impl::SodiumSignature crypto;
    // Returns the first failing stage's error (key, signature parse, then verification), so each
    // case's expected text names the stage that refused it.
    auto key = parse_public_key(configured("good"));
    if (!key) return key.error();
    auto signature = parse_signature(signature_text);
    if (!signature) return signature.error();
    const std::string version = "0.2.0";
    auto verified = verify_minisign(crypto, *key, *signature, data.value_or(read_file(dir_ / "package")), &version);
    return verified ? "ok" : verified.error();
  }

  static inline fs::path dir_;
};

TEST_F(MinisignTest, AcceptsOnlyTheGoodKeysSignatureOfThisPackageAndVersion) {
  const std::string good = sign("good", "version:0.2.0 file:package timestamp:1");
  std::string tampered = read_file(dir_ / "package");
  // The package is 16 + 5000 bytes, so index 2508 falls in the 0x7f run and becomes 0x7e.
  tampered[tampered.size() / 2] ^= 1;
  std::string edited_comment = good;
  // 13 is the length of "version:0.2.0"; editing the trusted comment without re-signing breaks the
  // signature over that comment.
  edited_comment.replace(edited_comment.find("version:0.2.0"), 13, "version:0.2.1");
  const std::string other_key = sign("other", "version:0.2.0");
  const struct {
    const char* name;
    std::string signature;
    std::optional<std::string> data;
    std::string expected;
  } cases[] = {
      {"good", good, std::nullopt, "ok"},
      {"good, with CRLF line ends", std::regex_replace(good, std::regex("\n"), "\r\n"), std::nullopt, "ok"},
      {"legacy Ed", sign("good", "version:0.2.0", true), std::nullopt, "ok"},
      {"tampered byte", good, tampered, "the package doesn't match its signature"},
      {"another key", other_key, std::nullopt, "the package was signed with another key (key id "},
      {"another version", sign("good", "version:0.1.99 file:package"), std::nullopt,
       "the package was signed for version 0.1.99, not 0.2.0"},
      {"no version", sign("good", "file:package timestamp:1"), std::nullopt,
       "the signature doesn't name the version it was made for"},
      {"edited trusted comment", edited_comment, std::nullopt, "the signature's trusted comment doesn't match it"},
      {"truncated", good.substr(0, good.size() / 2), std::nullopt, "the signature isn't a minisign signature"},
      {"garbage", "\x01\xff not a signature\n\n\n", std::nullopt, "the signature isn't a minisign signature"},
      {"empty", "", std::nullopt, "the signature isn't a minisign signature"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(verdict(c.signature, c.data).starts_with(c.expected)) << c.name << ": " << verdict(c.signature, c.data);
}

TEST_F(MinisignTest, ReadsTheConfiguredKeyAndPrintsItsId) {
  auto key = parse_public_key(configured("good"));
  ASSERT_TRUE(key);
  const std::string file = read_file(dir_ / "good.pub");
  // minisign names the key id in the file's comment (without leading zeros).
  const auto named = file.substr(file.find("public key ") + 11, 16);
  EXPECT_EQ(std::stoull(named, nullptr, 16), std::stoull(key_id_text(key->key_id), nullptr, 16)) << file;
  // key_id_text always spells the id with 16 hex digits.
  EXPECT_EQ(key_id_text(key->key_id).size(), 16u);
  for (const std::string& bad :
       {std::string(), std::string("bm90IGEga2V5"), configured("good").substr(4), std::string("####")})
    EXPECT_EQ(parse_public_key(bad).error(), "the configured public key isn't a minisign public key") << bad;
}

}  // namespace
}  // namespace mirel::update
