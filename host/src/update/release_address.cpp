/*
 * Turns the user's server address into the update address and holds two scheme rules: a looser one
 * for the server setting, and https only for the engine.
 */
#include "update/release_address.h"

namespace mirel::update {

Result<Url> parse_server_url(const std::string& api_url) {
  auto url = parse_url(trim_url_text(api_url));
  // Any parse error collapses to the one fixed message.
  if (!url) return fail(kInvalidServerUrlText);
  return url;
}

Result<void> check_server_scheme(const Url& server) {
  if (server.scheme == "https") return {};
  if (server.scheme == "http" && (server.host == "localhost" || server.host == "127.0.0.1")) return {};
  return fail(kNeedsHttpsText);
}

Result<Url> release_address(const Url& server, const std::string& os, const std::string& current_version) {
  std::string base = serialize_url(server);
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Trailing slashes are already gone, so a base ending in "/api/" gives
  // ".../api/v1/desktop/update/linux/x86_64/1.2.0" without a doubled slash.
  auto address = parse_url(base + "/v1/desktop/update/" + os + "/x86_64/" + current_version);
  if (!address) return fail("Invalid update URL: " + address.error());
  return address;
}

Result<void> engine_accepts(const Url& address) {
  // Unlike check_server_scheme, this lets no loopback http through.
  if (address.scheme != "https") return fail(kEngineNeedsHttpsText);
  return {};
}

}  // namespace mirel::update
