/*
 * Writes a PNG with zlib alone. Each row is copied from the RGBA input, with alpha dropped for
 * RGB, then filtered with whichever of the five PNG filters scores lowest, and appended to one
 * buffer. compress2 deflates that buffer in one call. The file is the signature followed by IHDR,
 * a single IDAT and IEND, and put_chunk frames each chunk with its length and CRC.
 */
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "common/png.h"

namespace mirel {

namespace {

// Big-endian, as PNG stores its integers: 0x01020304 appends 01 02 03 04.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the chunk type and data but not the length, so start is taken after the length
  // is written.
  const auto crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  put_u32(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever neighbour is nearest to left + up - up_left, ties going to left, then up. E.g.
// left 10, up 20, up_left 15: the estimate is 15, distances 5, 5 and 0, so up_left.
std::uint8_t paeth(int left, int up, int up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left);
  const int to_up = std::abs(estimate - up);
  const int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return static_cast<std::uint8_t>(left);
  if (to_up <= to_up_left) return static_cast<std::uint8_t>(up);
  return static_cast<std::uint8_t>(up_left);
}

// One filtered row per filter type; the one with the smallest sum of signed bytes wins (the
// usual heuristic, as libpng's adaptive filtering does).
void append_filtered_row(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> row,
                         std::span<const std::uint8_t> previous, std::size_t pixel_bytes) {
  // The index is the filter type byte written first in each candidate: 0 no prediction, 1 left, 2
  // up, 3 their average, 4 Paeth.
  std::array<std::vector<std::uint8_t>, 5> candidates;
  std::array<std::uint64_t, 5> costs{};
  for (std::size_t type = 0; type < candidates.size(); ++type) {
    auto& filtered = candidates[type];
    filtered.resize(row.size() + 1);
    filtered[0] = static_cast<std::uint8_t>(type);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int left = i >= pixel_bytes ? row[i - pixel_bytes] : 0;
      // On the first row previous is empty, so up and up_left read as 0; in the first pixel left
      // is 0.
      const int up = previous.empty() ? 0 : previous[i];
      const int up_left = previous.empty() || i < pixel_bytes ? 0 : previous[i - pixel_bytes];
      int predicted = 0;
      switch (type) {
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = up;
          break;
        case 3:
          predicted = (left + up) / 2;
          break;
        case 4:
          predicted = paeth(left, up, up_left);
          break;
        default:
          break;
      }
      // The difference wraps modulo 256; the cost reads it as signed, so 255 counts as 1, not 255.
      const auto byte = static_cast<std::uint8_t>(row[i] - predicted);
      filtered[i + 1] = byte;
      costs[type] += static_cast<std::uint64_t>(std::abs(static_cast<std::int8_t>(byte)));
    }
  }
  std::size_t best = 0;
  for (std::size_t type = 1; type < costs.size(); ++type)
    if (costs[type] < costs[best]) best = type;
  out.insert(out.end(), candidates[best].begin(), candidates[best].end());
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_png_zlib(std::uint32_t width, std::uint32_t height,
                                                  std::span<const std::uint8_t> rgba, PngColor color) {
  if (width == 0 || height == 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
    return fail("PNG encoding failed: the pixels do not match the size");
  const std::size_t pixel_bytes = color == PngColor::Rgba ? 4 : 3;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * pixel_bytes;

  std::vector<std::uint8_t> raw;
  raw.reserve((row_bytes + 1) * height);
  std::vector<std::uint8_t> row(row_bytes);
  std::vector<std::uint8_t> previous;
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto* source = rgba.data() + static_cast<std::size_t>(y) * width * 4;
    if (color == PngColor::Rgba) {
      row.assign(source, source + row_bytes);
    } else {
      for (std::uint32_t x = 0; x < width; ++x)
        for (std::size_t c = 0; c < 3; ++c) row[x * 3 + c] = source[x * 4 + c];
    }
    append_filtered_row(raw, row, previous, pixel_bytes);
    // previous holds the unfiltered row, because the next row's filters predict from the original
    // bytes.
    previous = row;
  }

  // compressBound leaves room for the worst case, so one compress2 call is enough; packed_size
  // then receives the real length.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  const int status =
      compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), kPngCompressionLevel);
  if (status != Z_OK) return fail(std::string("PNG encoding failed: ") + zError(status));
  packed.resize(packed_size);

  std::vector<std::uint8_t> header;
  put_u32(header, width);
  put_u32(header, height);
  // Bit depth 8, colour type 6 for RGBA or 2 for RGB, then compression, filter and interlace
  // methods all 0.
  header.insert(header.end(), {8, static_cast<std::uint8_t>(color == PngColor::Rgba ? 6 : 2), 0, 0, 0});

  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  file.reserve(packed.size() + 64);
  put_chunk(file, "IHDR", header);
  put_chunk(file, "IDAT", packed);
  put_chunk(file, "IEND", {});
  return file;
}

}  // namespace mirel
