#include "png_decoders.h"

namespace mirel::testing_png {

// libpng is not built for Windows; the zlib decoder reads the zlib encoder's files.
std::optional<platform::RgbaImage> decode_png(std::span<const std::uint8_t> file) { return decode_with_zlib(file); }

}  // namespace mirel::testing_png
