#pragma once

#include <cstdint>
#include <string>

#include "common/result.h"

namespace mirel::account {

// The service's Google start page for this attempt: `api_url` (trimmed, http or https) with its
// path's trailing slashes removed and "/v1/auth/google/start" appended, and its query replaced by
// `desktop_port`, `desktop_challenge` and `desktop_state`, form-encoded, in that order.
// Fails with "the server address isn't valid".
Result<std::string> google_start_address(const std::string& api_url, std::uint16_t port, const std::string& challenge,
                                         const std::string& state);

// application/x-www-form-urlencoded: letters, digits and `*-._` stay, a space becomes `+`.
std::string form_encode(const std::string& text);

}  // namespace mirel::account
