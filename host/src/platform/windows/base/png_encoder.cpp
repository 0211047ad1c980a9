#include "common/png.h"

namespace mirel {

// libpng and libspng are not built for Windows here; zlib is.
Result<std::vector<std::uint8_t>> encode_png(std::uint32_t width, std::uint32_t height,
                                             std::span<const std::uint8_t> rgba, PngColor color) {
  return encode_png_zlib(width, height, rgba, color);
}

}  // namespace mirel
