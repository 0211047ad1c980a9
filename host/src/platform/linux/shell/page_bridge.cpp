/*
 * Joins one window's page to the host. The constructor registers the reply-capable mirel message
 * handler and injects the bootstrap and link scripts. bind names the view whose URI is checked and
 * builds the outlet that runs scripts in it. message forwards each accepted call to
 * pages_.on_message with a callback that answers the page. close must run before the content
 * manager goes away, and the destructor calls it.
 */
#include "platform/linux/shell/page_bridge.h"

#include "platform/linux/base/gobject_ptr.h"
#include "platform/linux/shell/page_scripts.h"

namespace mirel::platform::linux_impl {

namespace {

// Holds a pending script reply until it is answered, and releases it either way.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  // Takes its own references so the reply can still be answered after the signal handler has
  // returned.
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  // Wraps the text as a JavaScript string in the message's context and hands it back to the page
  // as the reply value.
  void answer(const std::string& text) {
    GObjectPtr<JSCValue> value(jsc_value_new_string(context, text.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  }
};

}  // namespace

PageBridge::PageBridge(std::string label, const PageHost& pages, WebKitUserContentManager* content)
    : label_(std::move(label)), pages_(pages), content_(content) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "mirel", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::mirel", G_CALLBACK(message), this);
  // Both scripts run in the top frame only, before any page script, so __MIREL_IPC__ already
  // exists when the page starts.
  for (const std::string& source : {ipc_bootstrap_script(label_), link_opener_script()}) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
}

PageBridge::~PageBridge() { close(); }

void PageBridge::bind(WebKitWebView* view, std::function<void(std::function<void()>)> post_to_main) {
  view_ = view;
  outlet_ = std::make_shared<PageOutlet>(std::move(post_to_main), [view](const std::string& script) {
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  });
}

void PageBridge::close() {
  if (outlet_) outlet_->close();
  // Disconnecting by data keeps message from running with a destroyed this; clearing content_
  // makes the destructor's second call skip this step.
  if (content_) g_signal_handlers_disconnect_by_data(content_, this);
  content_ = nullptr;
}

gboolean PageBridge::message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer data) {
  auto* self = static_cast<PageBridge*>(data);
  // Shared so the answer callback below can outlive this call; the last copy releases the reply
  // and context.
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  // Only the app's own pages may call the host.
  const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
  if (!uri || !std::string_view(uri).starts_with(self->pages_.origin + "/") || !jsc_value_is_string(value)) {
    pending->answer(R"({"err":"Calls from this page are not accepted."})");
    return TRUE;
  }
  GCharPtr text(jsc_value_to_string(value));
  self->pages_.on_message(self->label_, std::string(text.get()),
                          [pending](const std::string& answer) { pending->answer(answer); });
  return TRUE;
}

}  // namespace mirel::platform::linux_impl
