#include "screen/row_signatures.h"

#include <bit>

namespace mirel::screen {

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

}  // namespace

std::uint32_t band_start(int band, std::uint32_t width) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(band) * width / kBands);
}

Signatures row_signatures(const platform::RgbaImage& image) {
  Signatures rows(image.height);
  std::array<std::uint32_t, kBands + 1> starts{};
  for (int band = 0; band <= kBands; ++band) starts[band] = band_start(band, image.width);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width * 4;
    RowSignature& signature = rows[y];
    for (int band = 0; band < kBands; ++band) {
      std::uint64_t hash = kFnvOffset;
      bool uniform = true;
      const std::uint8_t* first = row + static_cast<std::size_t>(starts[band]) * 4;
      for (std::uint32_t x = starts[band]; x < starts[band + 1]; ++x) {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
        hash = (hash ^ (p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16))) * kFnvPrime;
        uniform = uniform && p[0] == first[0] && p[1] == first[1] && p[2] == first[2];
      }
      signature.hash[band] = hash;
      if (uniform) signature.uniform |= 1u << band;
    }
  }
  return rows;
}

RowMatch compare_rows(const RowSignature& a, const RowSignature& b, std::uint32_t mask) {
  const int bands = std::popcount(mask);
  const int allowed = bands < 6 ? 0 : bands < 12 ? 1 : 2;
  int different = 0;
  int informative_equal = 0;
  for (int band = 0; band < kBands; ++band) {
    const std::uint32_t bit = 1u << band;
    if (!(mask & bit)) continue;
    if (a.hash[band] != b.hash[band])
      ++different;
    else if (!(a.uniform & bit))
      ++informative_equal;
  }
  if (different == 0) return (a.uniform & b.uniform & mask) == mask ? RowMatch::Blank : RowMatch::Match;
  return informative_equal < 2 || different > allowed ? RowMatch::Differ : RowMatch::Match;
}

int mismatch_percent(const Signatures& a, const Signatures& b, std::size_t start, std::size_t end, std::uint32_t mask) {
  std::size_t differing = 0;
  for (std::size_t row = start; row < end; ++row)
    if (compare_rows(a[row], b[row], mask) == RowMatch::Differ) ++differing;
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
