/*
 * Decodes a PNG using only zlib. It walks the chunks, checks each CRC, takes the header fields and
 * joins the IDAT data. It then inflates that data and undoes the per-row filters into RGBA. Only
 * 8-bit, non-interlaced RGB and RGBA files are accepted; anything else, or any damaged chunk,
 * gives nullopt. Each row is rebuilt from the row above, which starts as all zeros. RGB pixels get
 * alpha 255.
 */
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "png_decoders.h"

namespace mirel::testing_png {

namespace {

// Reads a big-endian 32-bit value, the byte order PNG uses.
std::uint32_t read_u32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The Paeth predictor returns whichever neighbour is nearest to left + up − up_left, with ties
// going to left and then up. For example, left 10, up 20, up_left 15 gives an estimate of 15 and
// distances 5, 5, 0, so up_left is chosen.
int paeth(int left, int up, int up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left), to_up = std::abs(estimate - up),
            to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

}  // namespace

std::optional<platform::RgbaImage> decode_with_zlib(std::span<const std::uint8_t> file) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Anything without the eight-byte PNG signature is refused.
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return std::nullopt;
  std::uint32_t width = 0, height = 0;
  int color_type = -1;
  std::vector<std::uint8_t> packed;
  // Each chunk takes 12 + length bytes: length, type, data and CRC. The loop stops when fewer than
  // 12 bytes remain.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = read_u32(&file[at]);
    // A chunk that claims more data than the file holds is refused.
    if (at + 12 + length > file.size()) return std::nullopt;
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const std::uint8_t* data = &file[at + 8];
    // The CRC covers the type and data bytes, not the length.
    if (crc32(0, &file[at + 4], length + 4) != read_u32(data + length)) return std::nullopt;
    if (type == "IHDR") {
      // Only bit depth 8 is accepted, with compression method, filter method and interlace all 0.
      if (length != 13 || data[8] != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0) return std::nullopt;
      width = read_u32(data);
      height = read_u32(data + 4);
      color_type = data[9];
    } else if (type == "IDAT") {
      // The zlib stream may be split across several IDAT chunks, so they are joined in order.
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      // Bytes after IEND are ignored.
      break;
    }
    at += 12 + length;
  }
  // A file with no IHDR keeps -1 here and is refused.
  if (color_type != 2 && color_type != 6) return std::nullopt;
  const std::size_t pixel_bytes = color_type == 6 ? 4 : 3;
  const std::size_t row_bytes = width * pixel_bytes;
  // Each row is one filter byte followed by its pixel bytes. For example, 37 RGBA pixels give 148
  // + 1 = 149 bytes per row.
  std::vector<std::uint8_t> raw((row_bytes + 1) * height);
  uLongf raw_size = static_cast<uLongf>(raw.size());
  // The data must inflate to exactly the expected size.
  if (uncompress(raw.data(), &raw_size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      raw_size != raw.size())
    return std::nullopt;

  platform::RgbaImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  // The row before the first is all zeros, so "up" is 0 on row 0.
  std::vector<std::uint8_t> previous(row_bytes, 0), row(row_bytes);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* line = &raw[y * (row_bytes + 1)];
    const int filter = line[0];
    if (filter > 4) return std::nullopt;
    for (std::size_t i = 0; i < row_bytes; ++i) {
      // The first pixel of a row has no left or upper-left neighbour, so both are 0.
      const int left = i >= pixel_bytes ? row[i - pixel_bytes] : 0;
      const int up = previous[i];
      const int up_left = i >= pixel_bytes ? previous[i - pixel_bytes] : 0;
      // Filter 0 predicts 0, so the stored byte is used as it is.
      const int predicted = filter == 1   ? left
                            : filter == 2 ? up
                            : filter == 3 ? (left + up) / 2
                            : filter == 4 ? paeth(left, up, up_left)
                                          : 0;
      // The addition wraps modulo 256 through the cast, which undoes the encoder's subtraction.
      row[i] = static_cast<std::uint8_t>(line[i + 1] + predicted);
    }
    for (std::uint32_t x = 0; x < width; ++x) {
      auto* pixel = &out.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      std::memcpy(pixel, &row[x * pixel_bytes], 3);
      pixel[3] = pixel_bytes == 4 ? row[x * 4 + 3] : 0xFF;
    }
    // The rebuilt row, not the filtered one, is the "up" row for the next row.
    previous = row;
  }
  return out;
}

}  // namespace mirel::testing_png
