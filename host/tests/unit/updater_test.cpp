/*
 * Drives the Updater through checks, downloads and installs against fake HTTP, signature and
 * installer services. A check fetches the manifest from the release address and holds the offered
 * release in PendingUpdate; a download then fetches the package in chunks, reports progress,
 * verifies its Minisign signature and keeps the bytes. An install needs those bytes and an idle
 * capture slot, hands the package to the installer and calls the end callback. Failures keep the
 * offer for a retry, and a copy managed elsewhere offers nothing and refuses downloads and
 * installs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "audio/capture_slot.h"
#include "common/base64.h"
#include "fakes/fake_crypto.h"
#include "fakes/fake_http.h"
#include "update/release_address.h"
#include "update/updater.h"

namespace mirel::update {
namespace {

using platform::fake::FakeHttp;

const std::string kManifestUrl = "https://updates.example/v1/desktop/update/linux/x86_64/0.1.59";
const std::string kPackageUrl = "https://updates.example/pkg/mirel-0.2.0.tar.zst";
// Longer than 32 bytes because the fake signature is built from the package's first 32 bytes.
const std::string kPackage = "a package of more than thirty-two bytes, signed by the fake key";

std::string b64(const std::string& bytes) {
  return base64(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Minisign files that platform::fake::FakeSignature accepts for `data` (see its rules).
const std::string kKeyId = "KEYID-01";
const std::string kKey(32, '\x11');
// A base64 text file whose key line is itself base64 of the Ed tag, the key id and the 32-byte
// key.
std::string fake_public_key() {
  return b64("untrusted comment: minisign public key\n" + b64("Ed" + kKeyId + kKey) + "\n");
}
std::string fake_signature(const std::string& data, const std::string& comment = "version:0.2.0 file:mirel") {
  // Shorter data is zero-padded to 32 bytes, so the signature depends only on the head; changing
  // the first byte, as one failed download does, stops it matching. The trusted comment names the
  // version the package is signed for.
  std::string head = data.substr(0, 32);
  head.resize(32, '\0');
  const std::string signature = kKey + head;
  return "untrusted comment: signature\n" + b64("ED" + kKeyId + signature) + "\ntrusted comment: " + comment + "\n" +
         b64(kKey + signature.substr(0, 32)) + "\n";
}

std::string manifest(const std::string& signature) {
  Json m = {{"version", "0.2.0"}, {"notes", "Faster answers"}, {"pub_date", "2026-12-01T10:00:00Z"}};
  // Only a linux-x86_64 entry is given, with no top-level download, so the check must pick the
  // platform entry.
  m["platforms"]["linux-x86_64"] = {{"url", kPackageUrl}, {"signature", signature}};
  return m.dump();
}

class FakeInstaller final : public platform::Installer {
 public:
  bool managed_elsewhere() override { return managed; }
  Result<void> install(std::string_view package) override {
    // Every call is recorded, even one set to fail, so tests see what was handed over.
    installed.emplace_back(package);
    if (failure) return fail(*failure);
    return {};
  }
  bool managed = false;
  std::optional<std::string> failure;
  std::vector<std::string> installed;
};

struct UpdaterTest : ::testing::Test {
  FakeHttp http;
  platform::fake::FakeSignature crypto;
  FakeInstaller installer;
  PendingUpdate pending;
  audio::CaptureState capture;
  // Counts calls to the end-of-process callback passed to the updater.
  int ended = 0;
  std::unique_ptr<Updater> updater;

  void SetUp() override {
    http.answer(kManifestUrl, {200, std::nullopt, {manifest(fake_signature(kPackage))}});
    serve_package(kPackage, kPackage.size());
    make_updater();
  }
  void make_updater() {
    // Called again after a test changes the installer's state so that the new updater is built
    // with it.
    EngineSettings settings{"linux", "0.1.59", fake_public_key(), true};
    updater = std::make_unique<Updater>(pending, capture, UpdaterServices{http, crypto, installer, [this] { ++ended; }},
                                        settings);
  }
  void serve_package(const std::string& bytes, std::optional<std::uint64_t> length) {
    // Served as chunks of 20, 20 and the rest, which is why progress reports 20, 40 and then the
    // full size; a missing length reports a null total.
    http.answer(kPackageUrl, {200, length, {bytes.substr(0, 20), bytes.substr(20, 20), bytes.substr(40)}});
  }
  Result<void> download(std::vector<Json>& messages) {
    return updater->download([&messages](const Json& m) { messages.push_back(m); });
  }
  void offer_and_download() {
    ASSERT_TRUE(updater->check("https://updates.example/"));
    std::vector<Json> messages;
    ASSERT_TRUE(download(messages));
  }
};

TEST_F(UpdaterTest, CheckOffersANewerReleaseFromTheReleaseAddress) {
  auto offered = updater->check("  https://updates.example/  ");
  ASSERT_TRUE(offered) << offered.error();
  EXPECT_EQ(offered->dump(),
            R"({"version":"0.2.0","currentVersion":"0.1.59","notes":"Faster answers","date":"2026-12-01T10:00:00Z"})");
  const auto requests = http.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].url, kManifestUrl);
  // Surrounding spaces are trimmed, so the request goes to the same release address, with a 15 s
  // timeout.
  EXPECT_EQ(requests[0].timeout, std::chrono::seconds(15));

  // No newer release (204) clears the offer.
  http.answer(kManifestUrl, {204, std::nullopt, {}});
  // A 204 answer means no newer release: the check returns null and drops the held offer, so a
  // download has nothing to fetch.
  EXPECT_EQ(updater->check("https://updates.example")->dump(), "null");
  std::vector<Json> messages;
  EXPECT_EQ(download(messages).error(), kNothingOfferedText);
}

TEST_F(UpdaterTest, CheckFailuresCarryTheirPrefix) {
  const struct {
    FakeHttp::Answer answer;
    const char* expected;
  } cases[] = {
      {FakeHttp::Answer::failing("Operation timed out after 15000 milliseconds"),
       "Update check failed: Operation timed out after 15000 milliseconds"},
      {{500, std::nullopt, {"oops"}}, "Update check failed: the server answered with status 500"},
      {{200, std::nullopt, {"{\"version\":\"0.2.0\"}"}},
       "Update check failed: the release manifest has no download for linux-x86_64"},
  };
  for (const auto& c : cases) {
    http.answer(kManifestUrl, c.answer);
    EXPECT_EQ(updater->check("https://updates.example").error(), c.expected);
  }
  EXPECT_EQ(updater->check("http://localhost:8787").error(), kEngineNeedsHttpsText);
  EXPECT_EQ(updater->check("http://example.com").error(), "Updates need an https server");
  // Only the three server answers cost a request; both scheme refusals stop before any request is
  // made.
  EXPECT_EQ(http.requests().size(), 3u);
}

TEST_F(UpdaterTest, DownloadReportsEveryChunkThenVerifying) {
  for (std::optional<std::uint64_t> length :
       {std::optional<std::uint64_t>(kPackage.size()), std::optional<std::uint64_t>()}) {
    // Dropping the kept bytes forces a fresh download on the second pass, since a download with
    // bytes already held returns at once.
    pending.bytes.reset();
    serve_package(kPackage, length);
    ASSERT_TRUE(updater->check("https://updates.example"));
    std::vector<Json> messages;
    ASSERT_TRUE(download(messages));
    const Json total = length ? Json(kPackage.size()) : Json(nullptr);
    const std::vector<Json> expected = {
        {{"kind", "downloading"}, {"downloaded", 20}, {"total", total}},
        {{"kind", "downloading"}, {"downloaded", 40}, {"total", total}},
        {{"kind", "downloading"}, {"downloaded", kPackage.size()}, {"total", total}},
        {{"kind", "verifying"}},
    };
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(pending.bytes, kPackage);
  }
  const auto request = http.requests().back();
  EXPECT_EQ(request.url, kPackageUrl);
  // The package is requested with only an octet-stream Accept header and the same 15 s timeout.
  EXPECT_EQ(request.headers,
            (std::vector<std::pair<std::string, std::string>>{{"Accept", "application/octet-stream"}}));
  EXPECT_EQ(request.timeout, std::chrono::seconds(15));

  // Downloaded: a further download succeeds at once, without a request or a message.
  const auto before = http.requests().size();
  std::vector<Json> messages;
  EXPECT_TRUE(download(messages));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(http.requests().size(), before);
}

TEST_F(UpdaterTest, FailedDownloadsKeepTheOfferForARetry) {
  ASSERT_TRUE(updater->check("https://updates.example"));
  const struct {
    FakeHttp::Answer answer;
    const char* expected;
    bool verifying;
  } cases[] = {
      {{404, std::nullopt, {"missing"}}, "Update download failed: Download request failed with status: 404", false},
      {FakeHttp::Answer::failing("Connection refused"), "Update download failed: Connection refused", false},
      {{200, std::nullopt, {"X" + kPackage.substr(1)}},
       "Update download failed: the package doesn't match its signature",
       true},
  };
  for (const auto& c : cases) {
    http.answer(kPackageUrl, c.answer);
    std::vector<Json> messages;
    EXPECT_EQ(download(messages).error(), c.expected);
    // Verifying is reported only once the whole package has arrived, so only the signature failure
    // ends with it.
    const bool verifying = !messages.empty() && messages.back() == Json{{"kind", "verifying"}};
    EXPECT_EQ(verifying, c.verifying) << c.expected;
    // After each failure the bytes and the downloading flag are cleared but the offer stays, which
    // is what lets the last download succeed.
    EXPECT_FALSE(pending.bytes);
    EXPECT_FALSE(pending.downloading);
    EXPECT_TRUE(pending.update);
  }
  serve_package(kPackage, std::nullopt);
  std::vector<Json> messages;
  EXPECT_TRUE(download(messages));
}

TEST_F(UpdaterTest, SignatureMustNameTheOfferedVersion) {
  http.answer(kManifestUrl, {200, std::nullopt, {manifest(fake_signature(kPackage, "version:0.1.99 file:mirel"))}});
  ASSERT_TRUE(updater->check("https://updates.example"));
  std::vector<Json> messages;
  // The trusted comment's version must equal the offered one even when the bytes match.
  EXPECT_EQ(download(messages).error(), "Update download failed: the package was signed for version 0.1.99, not 0.2.0");
}

TEST_F(UpdaterTest, WhileDownloadingChecksAnswerTheHeldUpdateAndDownloadsAreRefused) {
  ASSERT_TRUE(updater->check("https://updates.example"));
  std::promise<void> reached, release;
  auto released = release.get_future().share();
  // Atomic because the hook runs on the download's thread while other requests may reach it too;
  // exchange lets only the first body wait.
  std::atomic<bool> hold{true};
  // Holds the first body only; the hook itself stays in place while requests may run.
  http.before_body = [&reached, &hold, released] {
    if (!hold.exchange(false)) return;
    reached.set_value();
    released.wait();
  };
  auto running = std::async(std::launch::async, [this] {
    std::vector<Json> messages;
    return download(messages).ok();
  });
  // From here the download is in flight and blocked until release is set.
  reached.get_future().wait();
  http.answer(kManifestUrl, {204, std::nullopt, {}});
  const auto requests = http.requests().size();
  // The held offer is answered without a request even though the server would now say 204.
  EXPECT_EQ(updater->check("https://updates.example")->at("version"), "0.2.0");
  EXPECT_EQ(http.requests().size(), requests);
  std::vector<Json> messages;
  EXPECT_EQ(download(messages).error(), kAlreadyDownloadingText);
  release.set_value();
  EXPECT_TRUE(running.get());
  // Downloaded: checks still answer the held update without asking.
  EXPECT_EQ(updater->check("https://updates.example")->at("version"), "0.2.0");
  EXPECT_EQ(http.requests().size(), requests);
}

TEST_F(UpdaterTest, InstallNeedsADownloadAndAQuietCaptureSlot) {
  EXPECT_EQ(updater->install().error(), kNotDownloadedText);
  offer_and_download();

  // Claiming the slot makes install refuse with the capture-active kind, leaving the bytes and the
  // updating flag untouched.
  ASSERT_TRUE(audio::claim_slot(capture, 7));
  const auto refused = updater->install();
  EXPECT_EQ(refused.error(), kStillListeningText);
  EXPECT_EQ(refused.failure().kind, kCaptureActiveKind);
  EXPECT_TRUE(installer.installed.empty());
  EXPECT_EQ(pending.bytes, kPackage);
  EXPECT_FALSE(capture.updating);
  audio::stop_slot(capture, 7);

  installer.failure = "no space left on device";
  // An installer failure is prefixed and keeps the bytes for another try; the end callback is not
  // called.
  EXPECT_EQ(updater->install().error(), "Update failed: no space left on device");
  EXPECT_FALSE(capture.updating);
  EXPECT_EQ(pending.bytes, kPackage);
  EXPECT_EQ(ended, 0);

  installer.failure.reset();
  EXPECT_TRUE(updater->install());
  EXPECT_EQ(installer.installed.back(), kPackage);
  EXPECT_EQ(ended, 1);
  // Until the process has ended, no capture may start.
  EXPECT_EQ(audio::claim_slot(capture, 8).error(), audio::kUpdatingText);
}

TEST_F(UpdaterTest, ACopyUpdatedElsewhereNeverUpdatesItself) {
  installer.managed = true;
  make_updater();
  EXPECT_EQ(updater->check("https://updates.example")->dump(), "null");
  std::vector<Json> messages;
  // Both refusals share the managed-copy text and kind, and neither the check, the download nor
  // the install reaches the network.
  for (const auto& refused : {download(messages), updater->install()}) {
    EXPECT_EQ(refused.error(), kManagedCopyText);
    EXPECT_EQ(refused.failure().kind, kManagedCopyKind);
  }
  EXPECT_TRUE(http.requests().empty());
}

}  // namespace
}  // namespace mirel::update
