/*
 * Runs one HTTPS GET with libcurl and streams it into an HttpSink. The header callback tracks the
 * Content-Length of the latest response. on_head is called once, with status and length, at the
 * first body chunk or at the end of a transfer with no body; each chunk then goes to on_chunk. If
 * a sink callback returns false, the transfer stops and get returns the status code, not an error.
 * Only https is allowed, including up to five redirects.
 */
#include "platform/linux/update/curl_http.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <string_view>

#include "common/content_length.h"

namespace mirel::platform::linux_impl {

namespace {

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Shared state for both curl callbacks. It lives on get's stack and only for the length of
// curl_easy_perform.
struct Transfer {
  CURL* easy = nullptr;
  const HttpSink* sink = nullptr;
  std::optional<std::string> content_length;  // raw value in the latest response's headers
  bool head_sent = false;
  bool stopped = false;  // a callback asked to stop

  bool send_head() {
    if (head_sent) return true;
    head_sent = true;
    long status = 0;
    // Curl reports the code of the latest response here, which is the final one after redirects.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    HttpResponseHead head;
    head.status = static_cast<int>(status);
    if (content_length) head.content_length = plain_content_length(*content_length);
    return sink->on_head ? sink->on_head(head) : true;
  }
};

// A case-insensitive match of a lowercase name followed directly by a colon. "Content-Length: 42"
// matches, but "Content-Length-X: 1" does not, because character 14 is '-'.
bool header_named(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  return true;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // Each status line starts a new response, so a length from an earlier redirect or 100 response
    // is dropped.
    transfer->content_length.reset();  // a new response (after a redirect or a 100)
  } else if (header_named(line, "content-length")) {
    // Offset 15 skips the 14-character name and its colon, leaving the raw value, for example "
    // 42", for plain_content_length.
    transfer->content_length = std::string(line.substr(15));
  }
  // Returning the full size tells curl to keep going.
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (!transfer->send_head() || (transfer->sink->on_chunk && !transfer->sink->on_chunk(std::string_view(data, n)))) {
    transfer->stopped = true;
    // Returning the error value aborts curl_easy_perform; `stopped` marks this as a stop by the
    // sink, not a network failure.
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

void global_init() {
  static std::once_flag once;
  // Curl's global setup runs once per process, even if several threads construct clients.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlHttp::CurlHttp(std::optional<std::string> ca_file) : ca_file_(std::move(ca_file)) { global_init(); }

Result<int> CurlHttp::get(const HttpRequest& request, const HttpSink& sink) {
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return fail("the HTTP client could not be started");
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    // If the append fails, the previous list is untouched and still owned by `headers`, so it is
    // freed on return.
    if (!grown) return fail("the HTTP client ran out of memory");
    (void)headers.release();
    headers.reset(grown);
  }
  Transfer transfer;
  transfer.easy = easy.get();
  transfer.sink = &sink;
  // Curl fills this buffer only on failure, so it must live until perform returns.
  char error_text[CURL_ERROR_SIZE] = {};
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  // Curl treats this count as milliseconds for the whole transfer; 0 means no limit.
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  // Stops curl from using signals for its timeouts, which a multithreaded host needs.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Mirel");
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  if (ca_file_) {
    curl_easy_setopt(e, CURLOPT_CAINFO, ca_file_->c_str());
    // Clearing CAPATH removes the default certificate directory, so only `ca_file` is trusted.
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
  }

  const CURLcode code = curl_easy_perform(e);
  if (transfer.stopped || code == CURLE_OK) {
    // An empty body never reached on_body: the head still has to be seen.
    if (code == CURLE_OK) transfer.send_head();
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
  }
  // Curl's detailed text is preferred; the generic text for the code is used when the buffer
  // stayed empty.
  return fail(error_text[0] ? std::string(error_text) : std::string(curl_easy_strerror(code)));
}

}  // namespace mirel::platform::linux_impl
