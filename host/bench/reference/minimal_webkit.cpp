// The reference of the start-up and memory benchmarks: the least a WebKitGTK program needs to show
// Mirel's panel page. One window of the panel's size with one web view, the page served from the
// app's own scheme by the app's own code and compiled-in assets; no bridge, tray, audio or keyring
// (the page falls back to its browser stand-in host). Prints "first-paint <epoch ms>" when the
// page has painted its first content, and each text a script posts to `bench`, one a line; runs
// until it is ended.
//   mirel-minimal-webkit [--init-script FILE]   FILE: a script run at document start (bench set-up)
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app_config.h"
#include "app/assets.h"
#include "platform/linux/base/gobject_ptr.h"
#include "platform/linux/shell/asset_scheme.h"

namespace {

using mirel::platform::linux_impl::GCharPtr;
using mirel::platform::linux_impl::GObjectPtr;

constexpr const char* kOrigin = "mirel://app";

// The page's own first-contentful-paint time, on the wall clock the bench driver reads.
constexpr const char* kFirstPaintScript = R"(
new PerformanceObserver((list, observer) => {
  const paint = list.getEntries().find((entry) => entry.name === "first-contentful-paint");
  if (!paint) return;
  observer.disconnect();
  window.webkit.messageHandlers.bench.postMessage("first-paint " + (performance.timeOrigin + paint.startTime));
}).observe({ type: "paint", buffered: true });
)";

gboolean print_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  GCharPtr text(jsc_value_to_string(value));
  std::printf("%s\n", text.get());
  std::fflush(stdout);
  GObjectPtr<JSCValue> none(jsc_value_new_undefined(jsc_value_get_context(value)));
  webkit_script_message_reply_return_value(reply, none.get());
  return TRUE;
}

void add_script(WebKitUserContentManager* content, const std::string& source) {
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

int main(int argc, char** argv) {
  std::string init_script;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--init-script") == 0) {
      std::ifstream file(argv[i + 1]);
      std::stringstream text;
      text << file.rdbuf();
      init_script = text.str();
    }
  }
  auto config = mirel::app::builtin_app_config();
  if (!config) {
    std::fprintf(stderr, "mirel-minimal-webkit: %s\n", config.error().c_str());
    return 1;
  }
  gtk_init(&argc, &argv);

  mirel::platform::PageHost pages;
  pages.origin = kOrigin;
  pages.content_security_policy = config->content_security_policy;
  pages.asset = [](std::string_view path) { return mirel::app::find_asset(path); };
  GObjectPtr<WebKitWebContext> context(webkit_web_context_new());
  mirel::platform::linux_impl::register_asset_scheme(context.get(), pages);

  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  g_signal_connect(content.get(), "script-message-with-reply-received::bench", G_CALLBACK(print_message), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), "bench", nullptr);
  add_script(content.get(), kFirstPaintScript);
  if (!init_script.empty()) add_script(content.get(), init_script);

  // The panel's size and the web view settings that decide how it paints, as the app sets them.
  const auto& spec = config->main_window;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), spec.width, spec.height);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager", content.get(), nullptr));
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  const std::string uri = std::string(kOrigin) + "/" + spec.page;
  webkit_web_view_load_uri(view, uri.c_str());
  gtk_main();
  return 0;
}
