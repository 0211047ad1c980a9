#pragma once

#include <string>

#include "common/result.h"
#include "common/url.h"

namespace mirel::update {

// The release channel of this build: `<os>/x86_64` in the address, `<os>-x86_64` in manifests.
#ifdef _WIN32
inline constexpr const char* kUpdateOs = "windows";
#else
inline constexpr const char* kUpdateOs = "linux";
#endif

inline constexpr const char* kInvalidServerUrlText = "Invalid server URL";
inline constexpr const char* kNeedsHttpsText = "Updates need an https server";
inline constexpr const char* kEngineNeedsHttpsText =
    "The configured updater endpoint must use a secure protocol like `https`.";

// The server address the user entered, trimmed and parsed; fails with "Invalid server URL".
Result<Url> parse_server_url(const std::string& api_url);

// https anywhere, plain http only on `localhost` or `127.0.0.1`; fails with "Updates need an
// https server".
Result<void> check_server_scheme(const Url& server);

// base + "/v1/desktop/update/<os>/x86_64/" + version, where base is the server address
// serialised with every trailing '/' removed; the result is parsed again and fails with
// "Invalid update URL: " + the parser's reason.
Result<Url> release_address(const Url& server, const std::string& os, const std::string& current_version);

// The engine itself speaks only https (loopback http included): any other address fails with
// its own message, which callers pass on without a prefix.
Result<void> engine_accepts(const Url& address);

}  // namespace mirel::update
