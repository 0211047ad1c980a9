/*
 * Answers WebKit requests on the app's custom scheme from the in-memory assets of a PageHost.
 * register_asset_scheme takes the scheme from the text before the origin's first colon, installs
 * serve with the PageHost as its data, and marks the scheme secure and CORS-enabled. serve accepts
 * only URIs under the origin, maps the root to index.html, and replies with the asset's bytes,
 * MIME type, content security policy and a no-cache header. Anything else gets a not-found error.
 */
#include "platform/linux/shell/asset_scheme.h"

#include <string>

#include "platform/linux/base/gobject_ptr.h"

namespace mirel::platform::linux_impl {

namespace {

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& pages = *static_cast<const PageHost*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  std::string path = raw_path ? raw_path : "/";
  std::optional<Asset> asset;
  // Another host on the same scheme does not match origin + "/", gets no asset, and fails as not
  // found.
  if (uri && std::string_view(uri).starts_with(pages.origin + "/")) {
    if (path.empty() || path == "/") path = "/index.html";
    // The leading slash is cut, so asset() sees a relative name such as index.html.
    asset = pages.asset(std::string_view(path).substr(1));
  }
  if (!asset) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const auto size = static_cast<gint64>(asset->bytes.size());
  // g_bytes_new copies the asset and the stream keeps its own reference, so dropping ours right
  // away is balanced.
  GBytes* bytes = g_bytes_new(asset->bytes.data(), asset->bytes.size());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), asset->mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", pages.content_security_policy.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const PageHost& pages) {
  const std::string scheme = pages.origin.substr(0, pages.origin.find(':'));
  // There is no destroy notify, so nothing frees the PageHost; serve only reads it despite the
  // const_cast.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, const_cast<PageHost*>(&pages), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace mirel::platform::linux_impl
