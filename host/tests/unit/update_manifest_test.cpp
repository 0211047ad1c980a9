/*
 * Checks semantic version parsing and ordering, then how a release manifest body is read for the
 * linux-x86_64 key against current version 0.1.59. outcome folds each read into one line: an error
 * text, none when nothing newer is offered, or the chosen version, url, signature, notes, date and
 * current version, with - standing for a missing optional field.
 */
#include <gtest/gtest.h>

#include "update/manifest.h"
#include "update/version.h"

namespace mirel::update {
namespace {

TEST(UpdateVersions, CompareAsSemanticVersions) {
  const struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"0.1.59", "0.1.59", 0},
      {"0.1.60", "0.1.59", 1},
      {"0.1.100", "0.1.59", 1},
      {"0.2.0", "0.1.99", 1},
      {"1.0.0", "0.99.99", 1},
      {"0.1.59", "0.1.60", -1},
      {"0.2.0-beta", "0.2.0", -1},
      {"0.2.0-alpha", "0.2.0-beta", -1},
      {"0.2.0-beta.2", "0.2.0-beta.11", -1},
      {"0.2.0-1", "0.2.0-alpha", -1},
      {"0.2.0-alpha", "0.2.0-alpha.1", -1},
      {"0.2.0+build.5", "0.2.0", 0},
      {"10.0.0", "9.0.0", 1},
  };
  // The cases follow semver precedence: numbers compare numerically (0.1.100 above 0.1.59), a
  // pre-release sorts below its release, numeric identifiers sort below text and by value (beta.2
  // below beta.11), a longer identifier list wins when its prefix ties, and build metadata after +
  // is ignored.
  for (const auto& c : cases) {
    auto a = parse_version(c.a), b = parse_version(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(compare_versions(*a, *b), c.expected) << c.a << " vs " << c.b;
    // Each pair is also compared reversed, so the result must flip sign when the arguments swap.
    EXPECT_EQ(compare_versions(*b, *a), -c.expected) << c.b << " vs " << c.a;
  }
  // Rejected: too few or too many parts, a prefix or surrounding space, leading zeros in a number,
  // an empty or malformed pre-release or build part, a non-numeric part and a number too large to
  // hold.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.2.3-", "1.2.3-a..b", "1.2.3-01", "1.2.x",
                          "1.2.3+", "99999999999999999999.0.0", " 1.2.3"})
    EXPECT_FALSE(parse_version(bad)) << bad;
}

const std::string kKey = "linux-x86_64";

std::string outcome(const std::string& body) {
  auto read = read_manifest(body, kKey, "0.1.59");
  if (!read) return "error: " + read.error();
  // The read succeeds with no release when the manifest's version isn't newer than 0.1.59.
  if (!*read) return "none";
  const Release& r = **read;
  return r.version + " " + r.url + " " + r.signature + " " + r.notes.value_or("-") + " " + r.date.value_or("-") + " " +
         r.current_version;
}

TEST(UpdateManifest, ReadsTheShapesTheServiceMaySend) {
  const struct {
    const char* body;
    const char* expected;
  } cases[] = {
      {R"({"version":"0.2.0","url":"https://d/p","signature":"S"})", "0.2.0 https://d/p S - - 0.1.59"},
      {R"({"version":"0.2.0","notes":"N","pub_date":"2026-01-02T03:04:05Z","url":"https://d/p","signature":"S"})",
       "0.2.0 https://d/p S N 2026-01-02T03:04:05Z 0.1.59"},
      {R"({"version":"0.2.0","notes":null,"platforms":{"linux-x86_64":{"url":"https://d/l","signature":"L"}}})",
       "0.2.0 https://d/l L - - 0.1.59"},
      // The platform's own entry wins over the top-level download.
      {R"({"version":"0.2.0","url":"https://d/t","signature":"T",
           "platforms":{"linux-x86_64":{"url":"https://d/l","signature":"L"},"windows-x86_64":{"url":"https://d/w","signature":"W"}}})",
       "0.2.0 https://d/l L - - 0.1.59"},
      {R"({"version":"0.2.0","url":"https://d/t","signature":"T","platforms":{"windows-x86_64":{"url":"w","signature":"W"}}})",
       "0.2.0 https://d/t T - - 0.1.59"},
      // Not newer: nothing is offered; downgrades never are.
      {R"({"version":"0.1.59","url":"https://d/p","signature":"S"})", "none"},
      {R"({"version":"0.1.3","url":"https://d/p","signature":"S"})", "none"},
      {R"({"version":"0.1.59-rc.1","url":"https://d/p","signature":"S"})", "none"},
      {R"({"version":"0.1.60-rc.1","url":"https://d/p","signature":"S"})", "0.1.60-rc.1 https://d/p S - - 0.1.59"},
      {R"({"version":"0.2.0","platforms":{"windows-x86_64":{"url":"https://d/w","signature":"W"}}})",
       "error: the release manifest has no download for linux-x86_64"},
      {R"({"version":"0.2.0","url":"https://d/p"})", "error: the release manifest's top level has no signature"},
      {R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"https://d/l","signature":""}}})",
       "error: the release manifest's entry for linux-x86_64 has no signature"},
      {R"({"version":"0.2.0","platforms":{"linux-x86_64":"https://d/l"}})",
       "error: the release manifest's entry for linux-x86_64 isn't an object"},
      {R"({"version":"0.2.0","platforms":[],"url":"https://d/p","signature":"S"})",
       "error: the release manifest's `platforms` isn't an object"},
      {R"({"version":2,"url":"https://d/p","signature":"S"})", "error: the release manifest has no version"},
      {R"({"version":"latest","url":"https://d/p","signature":"S"})",
       "error: the release manifest's version \"latest\" isn't a semantic version"},
      {R"({"version":"0.2.0","notes":5,"url":"https://d/p","signature":"S"})",
       "error: the release manifest's `notes` isn't text"},
      {R"([1,2])", "error: the release manifest isn't a JSON object"},
      {R"({"version":"0.2.0",)", "error: the release manifest isn't a JSON object"},
      {"", "error: the release manifest isn't a JSON object"},
  };
  // A platforms entry for the key wins over the top-level download, which serves only as the
  // fallback; a pre-release of the current version counts as older, so 0.1.59-rc.1 offers nothing.
  for (const auto& c : cases) EXPECT_EQ(outcome(c.body), c.expected) << c.body;
}

}  // namespace
}  // namespace mirel::update
