#pragma once

#include "platform/screen.h"
#include "screen/area_mapping.h"

namespace mirel::screen {

// Copies `rect` out of `image` into a new, tightly packed image. The rectangle is first held
// inside the image; a width or height that would be 0 becomes 1 (an empty image stays empty).
platform::RgbaImage crop_rgba(const platform::RgbaImage& image, const PixelRect& rect);

}  // namespace mirel::screen
