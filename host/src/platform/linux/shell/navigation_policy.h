#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/pages.h"

namespace mirel::platform::linux_impl {

// Keeps a view on the app's own origin; a link the user followed elsewhere goes to the browser.
class NavigationPolicy {
 public:
  NavigationPolicy(const PageHost& pages, std::function<void(const std::string&)> open_externally)
      : pages_(pages), open_externally_(std::move(open_externally)) {}

  // Connects to the view's "decide-policy"; the policy must outlive the view's signal handlers.
  void attach(WebKitWebView* view);

 private:
  static gboolean decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data);

  const PageHost& pages_;
  std::function<void(const std::string&)> open_externally_;
};

}  // namespace mirel::platform::linux_impl
