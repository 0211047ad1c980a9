/*
 * Builds the service's start address from a user-supplied API URL. The URL is trimmed and parsed
 * as an absolute http or https address. Scheme and host are lower-cased, a default port is
 * dropped, unsafe path bytes are percent-encoded, the query is discarded and the fragment is kept.
 * The start path and three form-encoded parameters are then appended.
 */
#include "account/start_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

namespace mirel::account {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Bytes up to 0x20, meaning control characters and space, are trimmed from both ends and rejected
// in hosts and userinfo.
bool is_c0_or_space(unsigned char c) { return c <= 0x20; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_c0_or_space(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && is_c0_or_space(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool host_is_valid(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // A bracketed host needs at least one character between the brackets, so "[]" fails; inside,
    // only hex digits, ':' and '.' are allowed.
    if (host.size() < 3 || host.back() != ']') return false;
    return std::all_of(host.begin() + 1, host.end() - 1,
                       [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
  }
  return std::none_of(host.begin(), host.end(), [](unsigned char c) {
    return c <= 0x20 || c == 0x7F ||
           std::string_view("#%/:<>?@[\\]^|\"`{}").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

// Percent-encodes what may not stand in a URL path as typed.
std::string encode_path(std::string_view path) {
  std::string out;
  for (unsigned char c : path) {
    // A byte is split into two hex digits: space (0x20) becomes "%20" and 0xC3 becomes "%C3". A
    // backslash becomes '/', matching how the authority split treats it as a delimiter.
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`' || c == '{' || c == '}') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c == '\\' ? '/' : c);
    }
  }
  return out;
}

struct Parsed {
  std::string scheme, authority, path, fragment;
};

std::optional<Parsed> parse_absolute(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
    return std::nullopt;
  Parsed parsed;
  parsed.scheme = lower(url.substr(0, colon));
  if (!std::all_of(parsed.scheme.begin(), parsed.scheme.end(),
                   [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
    return std::nullopt;
  if (parsed.scheme != "http" && parsed.scheme != "https") return std::nullopt;
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);

  // The authority ends at the first '/', '?', '#' or backslash; with none of them, the whole rest
  // is the authority and the path is empty.
  const auto authority_end = rest.find_first_of("/?#\\");
  std::string_view authority = rest.substr(0, authority_end);
  rest = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);

  std::string userinfo;
  // The last '@' separates userinfo, which keeps its '@' and is copied unchanged apart from the
  // control-byte check.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    userinfo = std::string(authority.substr(0, at + 1));
    if (std::any_of(userinfo.begin(), userinfo.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; }))
      return std::nullopt;
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  const auto port_colon = authority.rfind(':');
  // A colon is a port separator only when no ']' follows it. "[::1]" therefore stays whole, while
  // "[::1]:8080" splits into "[::1]" and "8080".
  if (port_colon != std::string_view::npos && authority.find(']', port_colon) == std::string_view::npos) {
    host = authority.substr(0, port_colon);
    port = authority.substr(port_colon + 1);
  }
  if (!host_is_valid(host)) return std::nullopt;
  std::string port_text;
  if (!port.empty()) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (error != std::errc() || end != port.data() + port.size() || value > 65535) return std::nullopt;
    const unsigned standard = parsed.scheme == "http" ? 80 : 443;
    if (value != standard) port_text = ":" + std::to_string(value);
  }
  parsed.authority = userinfo + lower(host) + port_text;

  const auto fragment_at = rest.find('#');
  if (fragment_at != std::string_view::npos) {
    parsed.fragment = std::string(rest.substr(fragment_at));
    rest = rest.substr(0, fragment_at);
  }
  // The query, everything from '?' up to the fragment, is dropped; only the path before it is
  // encoded.
  parsed.path = encode_path(rest.substr(0, rest.find('?')));
  return parsed;
}

}  // namespace

std::string form_encode(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // Example: "a b/c" becomes "a+b%2Fc".
    if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

Result<std::string> google_start_address(const std::string& api_url, std::uint16_t port, const std::string& challenge,
                                         const std::string& state) {
  auto parsed = parse_absolute(trim(api_url));
  if (!parsed) return fail("the server address isn't valid");
  std::string path = parsed->path;
  while (!path.empty() && path.back() == '/') path.pop_back();
  return parsed->scheme + "://" + parsed->authority + path +
         "/v1/auth/google/start?desktop_port=" + std::to_string(port) + "&desktop_challenge=" + form_encode(challenge) +
         "&desktop_state=" + form_encode(state) + parsed->fragment;
}

}  // namespace mirel::account
