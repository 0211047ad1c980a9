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

namespace {

// One band's running hash and whether any pixel's colour differed from its first.
struct BandState {
  const std::uint8_t* pixels = nullptr;
  std::uint32_t length = 0;
  std::uint32_t first = 0;
  std::uint64_t hash = kFnvOffset;
  std::uint32_t mismatched = 0;

  void add(std::uint32_t colour) {
    hash = (hash ^ colour) * kFnvPrime;
    mismatched |= colour ^ first;
  }
};

}  // namespace

Signatures row_signatures(const platform::RgbaImage& image) {
  Signatures rows(image.height);
  std::array<std::uint32_t, kBands + 1> starts{};
  for (int band = 0; band <= kBands; ++band) starts[band] = band_start(band, image.width);
  // Four bands at a time, a quarter of the width apart: their hash chains are independent, so
  // the multiplications overlap instead of waiting on each other.
  constexpr int kStride = kBands / 4;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width * 4;
    RowSignature& signature = rows[y];
    for (int group = 0; group < kStride; ++group) {
      const auto band_at = [&](int lane) {
        const int band = group + lane * kStride;
        BandState state;
        state.pixels = row + static_cast<std::size_t>(starts[band]) * 4;
        state.length = starts[band + 1] - starts[band];
        if (state.length) state.first = colour_at(state.pixels, 0);
        return state;
      };
      BandState b0 = band_at(0), b1 = band_at(1), b2 = band_at(2), b3 = band_at(3);
      const std::uint32_t common = std::min({b0.length, b1.length, b2.length, b3.length});
      for (std::uint32_t i = 0; i < common; ++i) {
        b0.add(colour_at(b0.pixels, i));
        b1.add(colour_at(b1.pixels, i));
        b2.add(colour_at(b2.pixels, i));
        b3.add(colour_at(b3.pixels, i));
      }
      int lane = 0;
      for (BandState* state : {&b0, &b1, &b2, &b3}) {
        for (std::uint32_t i = common; i < state->length; ++i) state->add(colour_at(state->pixels, i));
        const int band = group + lane++ * kStride;
        signature.hash[band] = state->hash;
        if (!state->mismatched) signature.uniform |= 1u << band;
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
