#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>

#include "platform/linux/gobject_ptr.h"
#include "platform/pages.h"

namespace mirel::platform::linux_impl {

struct WebContextOptions {
  std::filesystem::path data_dir;  // local storage and other site data
  std::filesystem::path cache_dir;
  // Accept a WebDriver session; it drives the view this returns.
  std::function<WebKitWebView*()> automation_view;
};

// The one web context of the app's windows: its data folders, the asset scheme, automation.
// `pages` and the options' callback must outlive the context.
GObjectPtr<WebKitWebContext> make_web_context(const PageHost& pages, const WebContextOptions& options);

}  // namespace mirel::platform::linux_impl
