#pragma once

#include <array>
#include <optional>

#include "platform/screen.h"
#include "screen/row_signatures.h"
#include "screen/stitcher.h"

namespace mirel::screen {

enum class BandClass { Unknown, Static, Changed };

// Per band, whether it changed between the first screen and the current one at the same rows.
std::array<BandClass, kBands> band_classes(const Signatures& reference, const Signatures& current);

// The scrolling columns and bands from the band classes (header and footer still 0); nullopt
// when no band changed.
std::optional<ScrollGeometry> scrolling_bands(const std::array<BandClass, kBands>& classes, std::uint32_t width);

// Rows at the top and bottom that do not differ over the geometry's mask; both 0 when fewer
// than 48 rows would be left between them.
void find_header_footer(const Signatures& reference, const Signatures& current, ScrollGeometry& geometry);

// Narrows [x0, x1) past columns at its edges that stayed in place while the content moved by
// `shift` (a static side bar inside a changed band).
void trim_static_columns(const platform::RgbaImage& reference, const platform::RgbaImage& current, int shift,
                         ScrollGeometry& geometry);

}  // namespace mirel::screen
