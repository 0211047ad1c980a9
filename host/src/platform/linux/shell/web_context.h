#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>

#include "platform/linux/base/gobject_ptr.h"
#include "platform/pages.h"

namespace mirel::platform::linux_impl {

// The one web context of the app's windows: its data folders (local storage and other site data,
// caches), the asset scheme, and automation. With `automation_view`, a WebDriver session is
// accepted and drives the view it returns. `pages` and `automation_view` must outlive the context.
GObjectPtr<WebKitWebContext> make_web_context(const PageHost& pages, const std::filesystem::path& data_dir,
                                              const std::filesystem::path& cache_dir,
                                              const std::function<WebKitWebView*()>* automation_view);

}  // namespace mirel::platform::linux_impl
