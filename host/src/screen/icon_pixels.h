#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/app_icons.h"

namespace mirel::screen {

using IconRgba = std::array<std::uint8_t, platform::kIconBytes>;

// Blue-green-red-alpha to red-green-blue-alpha. An icon without any alpha takes it from its
// mask: transparent where the mask's first byte is set, opaque elsewhere or with no mask.
IconRgba icon_rgba(const platform::IconBitmaps& icon);

// "data:image/png;base64,…" of the 32 x 32 icon; nullopt when encoding fails.
std::optional<std::string> icon_data_url(const IconRgba& rgba);

}  // namespace mirel::screen
