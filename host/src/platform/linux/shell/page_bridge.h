#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "common/page_outlet.h"
#include "platform/pages.h"

namespace mirel::platform::linux_impl {

// The page side of the command bridge for one window: the injected `__MIREL_IPC__`, the script
// message handler that hands calls to the dispatcher, and the outlet for replies and events.
class PageBridge {
 public:
  PageBridge(std::string label, const PageHost& pages, WebKitUserContentManager* content);
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // The view whose pages may call; set once the view exists.
  void bind(WebKitWebView* view, std::function<void(std::function<void()>)> post_to_main);

  const std::shared_ptr<PageOutlet>& outlet() const { return outlet_; }
  // Stops delivering to the page and stops taking its calls.
  void close();

 private:
  static gboolean message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data);

  std::string label_;
  const PageHost& pages_;
  WebKitUserContentManager* content_;  // owned by the window record
  WebKitWebView* view_ = nullptr;
  std::shared_ptr<PageOutlet> outlet_;
};

}  // namespace mirel::platform::linux_impl
