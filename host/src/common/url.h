#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace mirel {

// An absolute URL, parsed leniently the way browsers do for the parts an address typed by a
// user needs: scheme and host lower-cased, default ports dropped, an empty path of a web
// scheme becomes "/", characters that may not stand in a URL percent-encoded.
struct Url {
  std::string scheme;
  std::string userinfo;  // with its trailing '@', or empty
  std::string host;
  std::optional<std::uint16_t> port;
  std::string path;      // for a scheme without authority: everything after the colon
  std::string query;     // with its leading '?', or empty
  std::string fragment;  // with its leading '#', or empty
  bool has_authority = true;
};

// Fails with the parser's reason ("relative URL without a base", "empty host", …).
Result<Url> parse_url(std::string_view text);
std::string serialize_url(const Url& url);

// Leading and trailing ASCII white space and control characters removed.
std::string_view trim_url_text(std::string_view text);

}  // namespace mirel
