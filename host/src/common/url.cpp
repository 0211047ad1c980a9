/*
 * Parses and prints absolute URLs. parse_url removes tabs and line breaks, splits the scheme off
 * at the first colon and the fragment off at the first '#'. For a scheme outside the five web
 * schemes, the rest is kept as an encoded path. Web schemes go on to the authority (userinfo, a
 * host checked by parse_host, an optional port), then the path and query, each percent-encoded
 * with its own extra characters. serialize_url concatenates the fields back together, which works
 * because the '@', '?' and '#' stay inside them.
 */
#include "common/url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace mirel {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool is_web_scheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp";
}

std::optional<std::uint16_t> default_port(const std::string& scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// Percent-encodes controls, space, non-ASCII bytes and the characters in `extra`.
std::string encode(std::string_view text, std::string_view extra) {
  std::string out;
  for (unsigned char c : text) {
    // Each byte of a multi-byte UTF-8 character is escaped on its own; '%' is in no extra set, so
    // existing escapes pass through unchanged.
    if (c <= 0x20 || c >= 0x7F || extra.find(static_cast<char>(c)) != std::string_view::npos) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

Result<std::string> parse_host(std::string_view host) {
  if (host.empty()) return fail("empty host");
  if (host.front() == '[') {
    // A bracketed IPv6 literal needs at least one character between the brackets, and only hex
    // digits, ':' and '.'; its form is not checked further.
    const bool ok = host.size() > 2 && host.back() == ']' &&
                    std::all_of(host.begin() + 1, host.end() - 1,
                                [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
    if (!ok) return fail("invalid IPv6 address");
    return lower(host);
  }
  for (unsigned char c : host)
    if (c <= 0x20 || c == 0x7F ||
        std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos)
      return fail("invalid domain character");
  return lower(host);
}

}  // namespace

std::string_view trim_url_text(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
  return s;
}

Result<Url> parse_url(std::string_view input) {
  // Browsers drop tabs and line breaks anywhere in an address.
  std::string text;
  for (char c : trim_url_text(input))
    if (c != '\t' && c != '\n' && c != '\r') text += c;

  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
    return fail("relative URL without a base");
  Url url;
  url.scheme = lower(std::string_view(text).substr(0, colon));
  if (!std::all_of(url.scheme.begin(), url.scheme.end(),
                   [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
    return fail("relative URL without a base");
  std::string_view rest = std::string_view(text).substr(colon + 1);

  if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = encode(rest.substr(hash), " \"<>`");
    rest = rest.substr(0, hash);
  }

  if (!is_web_scheme(url.scheme)) {
    url.has_authority = false;
    url.path = encode(rest, "");
    return url;
  }

  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
  const auto authority_end = rest.find_first_of("/\\?");
  std::string_view authority = rest.substr(0, authority_end);
  rest = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);

  // rfind makes the last '@' end the userinfo, so an '@' inside a password stays in the userinfo.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    url.userinfo = encode(authority.substr(0, at), " \"<>`{}") + "@";
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  const auto port_colon = authority.rfind(':');
  // A colon before a ']' lies inside an IPv6 literal and is not a port: "[::1]:8080" splits at its
  // final colon, while "[::1]" stays whole.
  if (port_colon != std::string_view::npos && authority.find(']', port_colon) == std::string_view::npos) {
    host = authority.substr(0, port_colon);
    const std::string_view port = authority.substr(port_colon + 1);
    if (!port.empty()) {
      unsigned value = 0;
      auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
      if (error != std::errc() || end != port.data() + port.size() || value > 65535) return fail("invalid port number");
      if (value != default_port(url.scheme)) url.port = static_cast<std::uint16_t>(value);
    }
  }
  auto parsed_host = parse_host(host);
  if (!parsed_host) return fail(parsed_host.error());
  url.host = std::move(*parsed_host);

  const auto question = rest.find('?');
  std::string path(rest.substr(0, question));
  std::replace(path.begin(), path.end(), '\\', '/');
  url.path = path.empty() ? "/" : encode(path, "\"<>`{}");
  if (question != std::string_view::npos) url.query = encode(rest.substr(question), "\"<>`");
  return url;
}

std::string serialize_url(const Url& url) {
  // Without authority the query was never split off and stays in path, so only the fragment
  // follows it.
  if (!url.has_authority) return url.scheme + ":" + url.path + url.fragment;
  std::string out = url.scheme + "://" + url.userinfo + url.host;
  if (url.port) out += ":" + std::to_string(*url.port);
  return out + url.path + url.query + url.fragment;
}

}  // namespace mirel
