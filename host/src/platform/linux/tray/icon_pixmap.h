#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <cstdint>
#include <vector>

#include "platform/linux/base/gobject_ptr.h"

namespace mirel::platform::linux_impl {

// The application icon decoded from its PNG; null when there is none or it does not decode.
GObjectPtr<GdkPixbuf> decode_icon(const std::vector<std::uint8_t>& png);

// The icon as a StatusNotifierItem pixmap list `a(iiay)`: ARGB32 in network byte order, at a few
// sizes so that the panel need not scale. An empty list without an icon.
GVariant* icon_pixmaps(GdkPixbuf* icon);

}  // namespace mirel::platform::linux_impl
