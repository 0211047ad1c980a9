/*
 * Builds the shared WebKit context: a website data manager rooted at the given folders, the asset
 * scheme, and, when requested, WebDriver automation whose sessions are handed the view returned by
 * a caller-owned function.
 */
#include "platform/linux/shell/web_context.h"

#include "platform/linux/shell/asset_scheme.h"

namespace mirel::platform::linux_impl {

namespace {

// Signal trampoline: data is the std::function pointer that was given to make_web_context.
WebKitWebView* automation_view(WebKitAutomationSession*, gpointer data) {
  return (*static_cast<const std::function<WebKitWebView*()>*>(data))();
}

void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Mirel");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // Each session that asks for a view gets whatever that same function returns.
  g_signal_connect(session, "create-web-view", G_CALLBACK(automation_view), data);
}

}  // namespace

GObjectPtr<WebKitWebContext> make_web_context(const PageHost& pages, const std::filesystem::path& data_dir,
                                              const std::filesystem::path& cache_dir,
                                              const std::function<WebKitWebView*()>* automation_view) {
  const std::string data = data_dir.string();
  const std::string cache = cache_dir.string();
  GObjectPtr<WebKitWebsiteDataManager> manager(
      WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data.c_str(),
                                               "base-cache-directory", cache.c_str(), nullptr)));
  GObjectPtr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(manager.get()));
  register_asset_scheme(context.get(), pages);
  // Without the pointer, automation stays at WebKit's default of not allowed.
  if (automation_view) {
    webkit_web_context_set_automation_allowed(context.get(), TRUE);
    // The const_cast only satisfies gpointer; the callbacks call the function and never change it.
    g_signal_connect(context.get(), "automation-started", G_CALLBACK(automation_started),
                     const_cast<std::function<WebKitWebView*()>*>(automation_view));
  }
  return context;
}

}  // namespace mirel::platform::linux_impl
