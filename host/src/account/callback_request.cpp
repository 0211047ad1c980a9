/*
 * Decides what one HTTP request means for a sign-in. judge_callback_request reads only the request
 * line and accepts just a GET of exactly /callback. It then pulls state, code and error from the
 * query through query_value and decode_query_component, and checks state with constant_time_equal
 * before looking at anything else. Invalid UTF-8 is replaced both in the whole request and in each
 * decoded component.
 */
#include "account/callback_request.h"

#include <optional>

#include "account/utf8.h"

namespace mirel::account {

namespace {

// -1 marks a non-hex character, so a '%' followed by bad digits is copied literally.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first pair with this name wins.
std::optional<std::string> query_value(std::string_view query, std::string_view name) {
  // Each pass takes the text up to the next '&'. A pair without '=' has an empty value. Names are
  // decoded before comparing, so "st%61te=x" matches "state". An empty query is one empty pair,
  // then nullopt.
  while (true) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    const std::string_view raw_name = pair.substr(0, eq);
    const std::string_view raw_value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    if (decode_query_component(raw_name) == name) return decode_query_component(raw_value);
    if (amp == std::string_view::npos) return std::nullopt;
    query.remove_prefix(amp + 1);
  }
}

// Accepts 1 to 32 lowercase letters or underscores, e.g. "access_denied"; anything else is
// reported as the fallback code "google".
bool is_service_error_code(const std::string& error) {
  if (error.empty() || error.size() > 32) return false;
  for (char c : error)
    if (!(c == '_' || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

}  // namespace

std::string decode_query_component(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      bytes += ' ';
    } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += c;
    }
  }
  return utf8_lossy(bytes);
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // A length mismatch returns at once, so timing hides only the content, not the length.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  // Keep the compiler from turning the loop into an early exit.
  volatile unsigned char result = difference;
  return result == 0;
}

CallbackVerdict judge_callback_request(std::string_view request, std::string_view expected_state) {
  const std::string text = utf8_lossy(request);
  std::string_view line(text);
  // Headers and any body are ignored. A CR left over from a CRLF line ending is dropped next.
  line = line.substr(0, line.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);

  const auto method_end = line.find(' ');
  if (method_end == std::string_view::npos || line.substr(0, method_end) != "GET") return NotCallback{};
  std::string_view target = line.substr(method_end + 1);
  // The target ends at the next space, which drops the HTTP version.
  target = target.substr(0, target.find(' '));

  const auto question = target.find('?');
  // The path must equal /callback exactly; "/callback/x" or "/callbackx" count as NotCallback.
  if (target.substr(0, question) != "/callback") return NotCallback{};
  const std::string_view query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);

  const auto state = query_value(query, "state");
  // A missing or wrong state makes the whole request NotCallback, so its code or error is never
  // acted on.
  if (!state || !constant_time_equal(*state, expected_state)) return NotCallback{};

  const auto code = query_value(query, "code");
  const auto error = query_value(query, "error");
  // error takes precedence when both it and code are present. A code that is empty or longer than
  // 200 characters also becomes the fallback error.
  if (error) return CallbackError{is_service_error_code(*error) ? *error : "google"};
  if (code && !code->empty() && code->size() <= 200) return CallbackCode{*code};
  return CallbackError{"google"};
}

}  // namespace mirel::account
