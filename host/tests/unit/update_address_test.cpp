/*
 * Checks how an update check turns the configured server address into the release manifest's
 * address, and which message it stops with when the address is refused. address_for runs the same
 * four steps in order: parse, scheme rule, release path, then the engine's own rule, returning the
 * first failure's text.
 */
#include <gtest/gtest.h>

#include "update/release_address.h"

namespace mirel::update {
namespace {

// What a check does with the server address before it asks the engine: the text the page sees
// on failure, or the release address.
std::string address_for(const std::string& api_url, const std::string& os = "linux") {
  auto server = parse_server_url(api_url);
  // Each step returns at its first failure, so a case shows which rule caught the address.
  if (!server) return server.error();
  if (auto allowed = check_server_scheme(*server); !allowed) return allowed.error();
  auto address = release_address(*server, os, "0.1.59");
  if (!address) return address.error();
  if (auto accepted = engine_accepts(*address); !accepted) return accepted.error();
  return serialize_url(*address);
}

TEST(UpdateAddress, IsBuiltFromTheServerAddress) {
  const struct {
    const char* api_url;
    const char* expected;
  } cases[] = {
      {"  https://api.example.com/mirel/  ", "https://api.example.com/mirel/v1/desktop/update/linux/x86_64/0.1.59"},
      {"https://api.example.com", "https://api.example.com/v1/desktop/update/linux/x86_64/0.1.59"},
      {"https://api.example.com///", "https://api.example.com/v1/desktop/update/linux/x86_64/0.1.59"},
      {"HTTPS://API.Example.com:443/a/b/", "https://api.example.com/a/b/v1/desktop/update/linux/x86_64/0.1.59"},
      {"https://api.example.com:8443/", "https://api.example.com:8443/v1/desktop/update/linux/x86_64/0.1.59"},
      {"https://h.example/my path/", "https://h.example/my%20path/v1/desktop/update/linux/x86_64/0.1.59"},
      // A query stays where the serialised address put it.
      {"https://h.example/?a=b", "https://h.example/?a=b/v1/desktop/update/linux/x86_64/0.1.59"},
  };
  // Surrounding spaces and extra trailing slashes are dropped, scheme and host are lowercased, the
  // default port 443 vanishes, a space becomes %20, and the fixed path
  // v1/desktop/update/<os>/x86_64/<version> is appended.
  for (const auto& c : cases) EXPECT_EQ(address_for(c.api_url), c.expected) << c.api_url;
  EXPECT_EQ(address_for("https://h.example/x/", "windows"),
            "https://h.example/x/v1/desktop/update/windows/x86_64/0.1.59");
}

TEST(UpdateAddress, HttpsRulesHaveTwoDistinctMessages) {
  const std::string engine = kEngineNeedsHttpsText;
  const struct {
    const char* api_url;
    std::string expected;
  } cases[] = {
      {"not a url", "Invalid server URL"},
      {"", "Invalid server URL"},
      {"https://", "Invalid server URL"},
      {"https://exa mple.com", "Invalid server URL"},
      {"https://example.com:99999", "Invalid server URL"},
      {"http://example.com", "Updates need an https server"},
      {"http://127.0.0.2:8787", "Updates need an https server"},
      {"ftp://example.com", "Updates need an https server"},
      {"mailto:someone@example.com", "Updates need an https server"},
      // Loopback http passes the first rule and meets the engine's.
      {"http://localhost:8787", engine},
      {"  http://127.0.0.1:8787/  ", engine},
      {"http://LOCALHOST", engine},
  };
  for (const auto& c : cases) EXPECT_EQ(address_for(c.api_url), c.expected) << c.api_url;
}

}  // namespace
}  // namespace mirel::update
