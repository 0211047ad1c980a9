/*
 * Helpers for tests that read PNG bytes: the header's colour type, and a base64 decoder.
 */
#include <string>

#include "png_decoders.h"

namespace mirel::testing_png {

// Offset 25 is 8 bytes of signature, 4 of chunk length, 4 of "IHDR", 4 of width, 4 of height and 1
// of bit depth. A shorter file gives -1.
int png_color_type(std::span<const std::uint8_t> file) { return file.size() > 25 ? file[25] : -1; }

std::vector<std::uint8_t> from_base64(const std::string& text) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    // Padding ends the input; nothing after it is read.
    if (c == '=') break;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(alphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Each character adds 6 bits and a byte is emitted once 8 have gathered. For example, four
      // characters give 24 bits, which is three bytes.
      out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xff));
    }
  }
  return out;
}

}  // namespace mirel::testing_png
