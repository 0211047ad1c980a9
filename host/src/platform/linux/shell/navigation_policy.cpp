/*
 * Decides each navigation of an attached view: pages under the app's origin load in place, and
 * every other navigation or new-window request is refused, with user-started ones handed to the
 * open-externally callback.
 */
#include "platform/linux/shell/navigation_policy.h"

namespace mirel::platform::linux_impl {

void NavigationPolicy::attach(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide), this);
}

gboolean NavigationPolicy::decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer data) {
  auto* self = static_cast<NavigationPolicy*>(data);
  // Other decision types, such as responses, return FALSE so WebKit's default handling applies.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool own = uri && std::string_view(uri).starts_with(self->pages_.origin + "/");
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && own) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Everything else leaves the app: a link the user followed opens in the browser.
  webkit_policy_decision_ignore(decision);
  if (uri && webkit_navigation_action_is_user_gesture(action) && self->pages_.may_open_externally(uri))
    self->open_externally_(uri);
  return TRUE;
}

}  // namespace mirel::platform::linux_impl
