#include "screen/row_signatures.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace mirel::screen {

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// A pixel's colour as one number, R + G x 256 + B x 65536 (alpha left out): on a little-endian
// machine, the pixel's four bytes read as one word, without the top byte.
inline std::uint32_t colour_at(const std::uint8_t* row, std::uint32_t x) {
  std::uint32_t pixel;
  std::memcpy(&pixel, row + static_cast<std::size_t>(x) * 4, 4);
  if constexpr (std::endian::native == std::endian::little)
    return pixel & 0xffffff;
  else
    return (pixel >> 24) | ((pixel >> 8) & 0xff00) | ((pixel << 8) & 0xff0000);
}

}  // namespace

std::uint32_t band_start(int band, std::uint32_t width) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(band) * width / kBands);
}

Signatures row_signatures(const platform::RgbaImage& image) {
  Signatures rows(image.height);
  std::array<std::uint32_t, kBands + 1> starts{};
  for (int band = 0; band <= kBands; ++band) starts[band] = band_start(band, image.width);
  // Four bands at a time, a quarter of the width apart: their hash chains are independent, so
  // the multiplications overlap instead of waiting on each other.
  constexpr int kLanes = 4;
  constexpr int kStride = kBands / kLanes;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width * 4;
    RowSignature& signature = rows[y];
    for (int group = 0; group < kStride; ++group) {
      std::array<std::uint64_t, kLanes> hash;
      std::array<std::uint32_t, kLanes> first{}, mismatched{}, start{}, length{};
      std::uint32_t common = ~0u;
      for (int lane = 0; lane < kLanes; ++lane) {
        const int band = group + lane * kStride;
        hash[lane] = kFnvOffset;
        start[lane] = starts[band];
        length[lane] = starts[band + 1] - starts[band];
        if (length[lane]) first[lane] = colour_at(row, start[lane]);
        common = std::min(common, length[lane]);
      }
      for (std::uint32_t i = 0; i < common; ++i)
        for (int lane = 0; lane < kLanes; ++lane) {
          const std::uint32_t colour = colour_at(row, start[lane] + i);
          hash[lane] = (hash[lane] ^ colour) * kFnvPrime;
          mismatched[lane] |= colour ^ first[lane];
        }
      for (int lane = 0; lane < kLanes; ++lane) {
        for (std::uint32_t i = common; i < length[lane]; ++i) {
          const std::uint32_t colour = colour_at(row, start[lane] + i);
          hash[lane] = (hash[lane] ^ colour) * kFnvPrime;
          mismatched[lane] |= colour ^ first[lane];
        }
        const int band = group + lane * kStride;
        signature.hash[band] = hash[lane];
        if (!mismatched[lane]) signature.uniform |= 1u << band;
      }
    }
  }
  return rows;
}

RowComparer::RowComparer(std::uint32_t mask) : mask_(mask) {
  const int bands = std::popcount(mask);
  allowed_ = bands < 6 ? 0 : bands < 12 ? 1 : 2;
  for (int band = 0; band < kBands; ++band)
    if (mask >> band & 1u) bands_[count_++] = band;
}

RowMatch compare_rows(const RowSignature& a, const RowSignature& b, std::uint32_t mask) {
  return RowComparer(mask)(a, b);
}

int mismatch_percent(const Signatures& a, const Signatures& b, std::size_t start, std::size_t end, std::uint32_t mask) {
  const RowComparer compare(mask);
  std::size_t differing = 0;
  for (std::size_t row = start; row < end; ++row)
    if (compare(a[row], b[row]) == RowMatch::Differ) ++differing;
  const std::size_t rows = end > start ? end - start : 1;
  return static_cast<int>(differing * 100 / rows);
}

bool screens_equal(const platform::RgbaImage& a, const Signatures& a_rows, const platform::RgbaImage& b,
                   const Signatures& b_rows) {
  if (a.width != b.width || a.height != b.height) return false;
  if (a.pixels == b.pixels) return true;
  return mismatch_percent(a_rows, b_rows, 0, a_rows.size(), kAllBands) < 2;
}

}  // namespace mirel::screen
