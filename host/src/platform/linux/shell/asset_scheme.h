#pragma once

#include <webkit2/webkit2.h>

#include "platform/pages.h"

namespace mirel::platform::linux_impl {

// Serves the app's own pages under its origin's scheme, with the content security policy as a
// response header. `pages` must outlive the context.
void register_asset_scheme(WebKitWebContext* context, const PageHost& pages);

}  // namespace mirel::platform::linux_impl
