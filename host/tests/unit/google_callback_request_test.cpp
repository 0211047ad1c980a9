/*
 * Tests for the pure pieces of the Google sign-in flow: query decoding, judging a raw loopback
 * request as the callback, the fixed answer pages, unpadded base64url, and building the browser's
 * start address. Each test feeds literal input to one free function and compares the exact output.
 * None of them opens a socket or keeps state between cases.
 */
#include <gtest/gtest.h>

#include "account/answer_page.h"
#include "account/callback_request.h"
#include "account/start_address.h"
#include "common/base64.h"

namespace mirel::account {
namespace {

// Decoding follows form rules: '+' becomes a space and each valid %XX becomes its byte, with hex
// digits in either case. A '%' that is not followed by two hex digits stays as it is, as in
// "100%", "%4" and "%zz". Bytes that do not form valid UTF-8 turn into the replacement character
// U+FFFD (EF BF BD). A lone %FF gives one, and the truncated sequence "%E2%82" also gives a single
// one.
TEST(GoogleQueryDecoding, FollowsFormDecodingAndKeepsStrayPercentSigns) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a+b", "a b"},       {"%41%62", "Ab"},        {"%2f%2F", "//"},       {"100%", "100%"},           {"%4", "%4"},
      {"%zz%4g", "%zz%4g"}, {"%FF", "\xEF\xBF\xBD"}, {"%C3%A9", "\xC3\xA9"}, {"%E2%82", "\xEF\xBF\xBD"}, {"", ""},
  };
  // Streaming raw as the failure message names the failing case, since every case shares this one
  // EXPECT.
  for (const auto& [raw, decoded] : cases) EXPECT_EQ(decode_query_component(raw), decoded) << raw;
}

TEST(GoogleCallbackRequest, ReadsTheRequestLineAndTheFirstOfEachParameter) {
  const std::string state = "S1";
  // Folds the three-way verdict into one string, so each request below needs only a single
  // comparison.
  const auto code_of = [&](const std::string& request) -> std::string {
    const auto verdict = judge_callback_request(request, state);
    if (auto* code = std::get_if<CallbackCode>(&verdict)) return "code " + code->code;
    if (auto* error = std::get_if<CallbackError>(&verdict)) return "error " + error->error;
    return "not the callback";
  };
  // The request line is accepted whether it ends in CRLF, in a bare LF, or in nothing at all.
  EXPECT_EQ(code_of("GET /callback?state=S1&code=a HTTP/1.1\r\n\r\n"), "code a");
  EXPECT_EQ(code_of("GET /callback?state=S1&code=a HTTP/1.0\n\n"), "code a");
  EXPECT_EQ(code_of("GET /callback?state=S1&code=a"), "code a");
  // Only the first value of a repeated parameter counts. Here that is code=a and state=S1, so the
  // later S2 is never compared.
  EXPECT_EQ(code_of("GET /callback?code=a&code=b&state=S1&state=S2 HTTP/1.1\r\n\r\n"), "code a");
  // Parameter names are decoded too, so "st%61te" matches state. A bare "code" with no '=' gives
  // an empty code, which turns into the generic "google" error rather than a code.
  EXPECT_EQ(code_of("GET /callback?st%61te=S1&code HTTP/1.1\r\n\r\n"), "error google");
  // The first state is S2, which does not match, so the later S1 does not rescue the request.
  EXPECT_EQ(code_of("GET /callback?state=S2&state=S1&code=a HTTP/1.1\r\n\r\n"), "not the callback");
  // %00 decodes to a NUL byte, which makes the state three bytes long, so it no longer equals
  // "S1".
  EXPECT_EQ(code_of("GET /callback?state=S1%00&code=a HTTP/1.1\r\n\r\n"), "not the callback");
  EXPECT_EQ(code_of("GET  /callback?state=S1&code=a HTTP/1.1\r\n\r\n"), "not the callback");
  EXPECT_EQ(code_of("GET /callback#?state=S1&code=a HTTP/1.1\r\n\r\n"), "not the callback");
  EXPECT_EQ(code_of("HEAD /callback?state=S1&code=a HTTP/1.1\r\n\r\n"), "not the callback");
  // A raw 0xFF byte inside the code is replaced just as an encoded %FF would be.
  EXPECT_EQ(code_of(std::string("GET /callback?state=S1&code=\xff HTTP/1.1\r\n\r\n")), "code \xEF\xBF\xBD");
}

TEST(GoogleCallbackRequest, StateComparisonNeedsTheSameLengthAndBytes) {
  // Only the result is checked here, not the timing. A length mismatch, including against an empty
  // string, is always unequal.
  EXPECT_TRUE(constant_time_equal("abc", "abc"));
  EXPECT_FALSE(constant_time_equal("abc", "abd"));
  EXPECT_FALSE(constant_time_equal("abc", "ab"));
  EXPECT_FALSE(constant_time_equal("", "a"));
}

TEST(GoogleAnswerPage, HasTheExactHeadAndAMatchingLength) {
  struct Case {
    AnswerPage page;
    std::string status, heading, text;
  };
  for (const Case& c : {
           Case{AnswerPage::SignedIn, "200 OK", "You're signed in to Mirel",
                "You can close this tab and return to the app."},
           Case{AnswerPage::CouldNotSignIn, "200 OK", "Mirel couldn't sign you in",
                "Return to the Mirel app to see why, then try again."},
           Case{AnswerPage::NotFound, "404 Not Found", "Not found", "Nothing here."},
       }) {
    // The head runs up to and including the first blank line, and everything after it is the body.
    // Content-Length must equal the body's byte count.
    const std::string response = answer_response(c.page);
    const auto split = response.find("\r\n\r\n");
    ASSERT_NE(split, std::string::npos);
    const std::string body = response.substr(split + 4);
    EXPECT_EQ(response.substr(0, split + 4),
              "HTTP/1.1 " + c.status +
                  "\r\n"
                  "Content-Type: text/html; charset=utf-8\r\n"
                  "Content-Length: " +
                  std::to_string(body.size()) +
                  "\r\n"
                  "Cache-Control: no-store\r\n"
                  "Referrer-Policy: no-referrer\r\n"
                  "X-Content-Type-Options: nosniff\r\n"
                  "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; form-action 'none'; "
                  "frame-ancestors 'none'\r\n"
                  "Connection: close\r\n\r\n");
    // The body must be a complete HTML document with the expected heading and text, light and dark
    // colours and a width limit.
    EXPECT_TRUE(body.starts_with("<!DOCTYPE html>\n<html lang=\"en\">"));
    for (const std::string& part : std::vector<std::string>{
             "<meta charset=\"utf-8\">", "content=\"width=device-width",
             "<meta name=\"color-scheme\" content=\"light dark\">", "<title>" + c.heading + "</title>",
             "<h1>" + c.heading + "</h1>", "<p>" + c.text + "</p>", std::string("#f4f4f5"),
             std::string("prefers-color-scheme:dark"), std::string("#09090b"), std::string("max-width:28rem")})
      EXPECT_NE(body.find(part), std::string::npos) << part;
    // The pages must carry no script, which matches the header's default-src 'none'.
    EXPECT_EQ(body.find("<script"), std::string::npos);
  }
}

TEST(GoogleBase64Url, MatchesTheRfcAlphabetWithoutPadding) {
  const auto encode = [](std::string_view text) {
    // Reinterprets the text's chars as bytes, so escaped literals such as "\xfb" reach the encoder
    // as raw byte values.
    return base64url(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  };
  EXPECT_EQ(encode(""), "");
  // Padding is dropped: "f" would be "Zg==" with padding and "fo" would be "Zm8=".
  EXPECT_EQ(encode("f"), "Zg");
  EXPECT_EQ(encode("fo"), "Zm8");
  EXPECT_EQ(encode("foo"), "Zm9v");
  EXPECT_EQ(encode("foob"), "Zm9vYg");
  // The bytes FB FF BF split into the 6-bit groups 62, 63, 62, 63. These land on the two URL-safe
  // symbols '-' and '_' in place of '+' and '/'.
  EXPECT_EQ(encode("\xfb\xff\xbf"), "-_-_");
}

TEST(GoogleStartAddress, BuildsThePathAndReplacesTheQuery) {
  // Surrounding whitespace is trimmed and the scheme and host are lowercased. The default port 443
  // is dropped, and runs of trailing slashes fold into one before /v1/auth/google/start is
  // appended. Any old query is thrown away, including a stale desktop_port. IPv6 brackets and
  // userinfo are kept, and a space in the path becomes %20.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://127.0.0.1:8787", "http://127.0.0.1:8787/v1/auth/google/start"},
      {"  https://api.example.com/api/ \n", "https://api.example.com/api/v1/auth/google/start"},
      {"https://api.example.com/base///?old=1&desktop_port=9", "https://api.example.com/base/v1/auth/google/start"},
      {"HTTPS://API.Example.COM:443/", "https://api.example.com/v1/auth/google/start"},
      {"http://[::1]:9000/p", "http://[::1]:9000/p/v1/auth/google/start"},
      {"http://user@host.test/a b", "http://user@host.test/a%20b/v1/auth/google/start"},
  };
  for (const auto& [api, path] : cases) {
    auto address = google_start_address(api, 51234, "C-_", "S");
    ASSERT_TRUE(address) << api;
    EXPECT_EQ(*address, path + "?desktop_port=51234&desktop_challenge=C-_&desktop_state=S") << api;
  }
  // A fragment survives and goes after the new query.
  EXPECT_EQ(*google_start_address("https://x.test/#top", 1, "c", "s"),
            "https://x.test/v1/auth/google/start?desktop_port=1&desktop_challenge=c&desktop_state=s#top");
  // Form encoding turns a space into '+' and keeps only letters, digits and *-._ as they are.
  // Every other byte, '~' and UTF-8 bytes included, is percent-encoded.
  EXPECT_EQ(form_encode("a b&c=d/\xC3\xA9*-._~"), "a+b%26c%3Dd%2F%C3%A9*-._%7E");
}

TEST(GoogleStartAddress, RefusesAddressesThatAreNotHttp) {
  // Other schemes, a missing or empty host, a port above 65535 or with trailing letters, a space
  // in the host, and scheme-relative addresses are all refused.
  for (const std::string api :
       {"ftp://x.test", "not an address", "", "http://", "http://:80", "http://x.test:99999", "mailto:someone@x.test",
        "//x.test", "http://exa mple.com", "javascript:alert(1)", "file:///etc/passwd", "http://x.test:80a"}) {
    auto address = google_start_address(api, 1, "c", "s");
    ASSERT_FALSE(address) << api;
    // Every refusal carries the same text, whatever the reason.
    EXPECT_EQ(address.error(), "the server address isn't valid");
  }
}

}  // namespace
}  // namespace mirel::account
