/*
 * Builds the complete HTTP/1.1 reply the browser receives after a sign-in attempt. wording picks a
 * status line, heading and text for the page kind, and answer_response wraps them in a small HTML
 * document with its own inline style. Content-Length is taken from the finished body, so the body
 * is built first and the head around it.
 */
#include "account/answer_page.h"

namespace mirel::account {

namespace {

struct Wording {
  const char* status;
  const char* heading;
  const char* text;
};

// NotCallback-style fallthrough: NotFound breaks out of the switch to reach the 404 wording below,
// and so does any value outside the enum.
Wording wording(AnswerPage page) {
  switch (page) {
    case AnswerPage::SignedIn:
      return {"200 OK", "You're signed in to Mirel", "You can close this tab and return to the app."};
    case AnswerPage::CouldNotSignIn:
      return {"200 OK", "Mirel couldn't sign you in", "Return to the Mirel app to see why, then try again."};
    case AnswerPage::NotFound:
      break;
  }
  return {"404 Not Found", "Not found", "Nothing here."};
}

// The style lives inside the page, which is why the Content-Security-Policy below allows inline
// styles and nothing else. A dark variant follows the system colour scheme.
constexpr const char* kStyle =
    "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
    "background:#f4f4f5;color:#18181b;"
    "font-family:system-ui,-apple-system,\"Segoe UI\",Roboto,\"Helvetica Neue\",Arial,sans-serif}"
    "main{box-sizing:border-box;max-width:28rem;margin:1.5rem;padding:2rem;border-radius:1rem;"
    "background:#fff;box-shadow:0 1px 3px rgba(0,0,0,.08),0 8px 24px rgba(0,0,0,.06);text-align:center}"
    "h1{margin:0 0 .75rem;font-size:1.375rem;line-height:1.3}"
    "p{margin:0;color:#52525b;line-height:1.5}"
    "@media (prefers-color-scheme:dark){body{background:#09090b;color:#fafafa}"
    "main{background:#18181b;box-shadow:0 1px 3px rgba(0,0,0,.5)}p{color:#a1a1aa}}";

}  // namespace

std::string answer_response(AnswerPage page) {
  const Wording w = wording(page);
  // The heading is used twice, for the title and the h1. Wording strings go in without HTML
  // escaping, so they must stay plain text with no markup characters.
  const std::string body = std::string("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n") +
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
                           "<meta name=\"color-scheme\" content=\"light dark\">\n<title>" + w.heading +
                           "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<main>\n<h1>" + w.heading +
                           "</h1>\n<p>" + w.text + "</p>\n</main>\n</body>\n</html>\n";
  // Content-Length counts the body's bytes as the string holds them. Connection: close tells the
  // browser that no second request follows on this connection. An empty CRLF line ends the head
  // before the body.
  return std::string("HTTP/1.1 ") + w.status + "\r\n" +
         "Content-Type: text/html; charset=utf-8\r\n"
         "Content-Length: " +
         std::to_string(body.size()) +
         "\r\n"
         "Cache-Control: no-store\r\n"
         "Referrer-Policy: no-referrer\r\n"
         "X-Content-Type-Options: nosniff\r\n"
         "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; form-action 'none'; "
         "frame-ancestors 'none'\r\n"
         "Connection: close\r\n"
         "\r\n" +
         body;
}

}  // namespace mirel::account
