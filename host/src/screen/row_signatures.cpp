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

// Four pixels at a time for the single-colour test (GCC and Clang vector extension; plain SIMD
// registers on every target).
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));

// Whether every pixel of the band has the RGB of its first (an empty band counts as one colour).
bool one_colour(const std::uint8_t* band, std::uint32_t length) {
  if (length == 0) return true;
  std::uint32_t first;
  std::memcpy(&first, band, 4);
  const Pixels4 firsts = {first, first, first, first};
  Pixels4 differing = {0, 0, 0, 0};
  std::uint32_t x = 0;
  for (; x + 4 <= length; x += 4) {
    Pixels4 four;
    std::memcpy(&four, band + static_cast<std::size_t>(x) * 4, 16);
    differing |= four ^ firsts;
  }
  std::uint32_t rest = differing[0] | differing[1] | differing[2] | differing[3];
  for (; x < length; ++x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, band + static_cast<std::size_t>(x) * 4, 4);
    rest |= pixel ^ first;
  }
  // Alpha left out: on a little-endian machine it is the top byte of the word.
  return (rest & (std::endian::native == std::endian::little ? 0x00ffffffu : 0xffffff00u)) == 0;
}

std::uint64_t hash_pixels(const std::uint8_t* band, std::uint32_t from, std::uint32_t to, std::uint64_t hash) {
  for (std::uint32_t x = from; x < to; ++x) hash = (hash ^ colour_at(band, x)) * kFnvPrime;
  return hash;
}

// Hashes of single-colour bands: the hash only depends on the colour and the band's length,
// which is one of two (the width divided by 24, rounded down or up). Kept across rows, since a
// page's background repeats from row to row.
class OneColourHashes {
 public:
  explicit OneColourHashes(std::uint32_t short_length) : short_length_(short_length) {}

  std::uint64_t operator()(std::uint32_t colour, std::uint32_t length) {
    if (length == 0) return kFnvOffset;
    if (!known_ || colour != colour_) {
      std::uint64_t hash = kFnvOffset;
      for (std::uint32_t x = 0; x < short_length_; ++x) hash = (hash ^ colour) * kFnvPrime;
      known_ = true;
      colour_ = colour;
      short_hash_ = hash;
      long_hash_ = (hash ^ colour) * kFnvPrime;
    }
    return length == short_length_ ? short_hash_ : long_hash_;
  }

 private:
  std::uint32_t short_length_;
  bool known_ = false;
  std::uint32_t colour_ = 0;
  std::uint64_t short_hash_ = 0;
  std::uint64_t long_hash_ = 0;
};

}  // namespace

Signatures row_signatures(const platform::RgbaImage& image) {
  Signatures rows(image.height);
  std::array<std::uint32_t, kBands + 1> starts{};
  for (int band = 0; band <= kBands; ++band) starts[band] = band_start(band, image.width);
  OneColourHashes one_colour_hashes(image.width / kBands);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width * 4;
    const auto band_pixels = [&](int band) { return row + static_cast<std::size_t>(starts[band]) * 4; };
    const auto band_length = [&](int band) { return starts[band + 1] - starts[band]; };
    RowSignature& signature = rows[y];
    std::array<int, kBands> mixed{};
    int mixed_count = 0;
    for (int band = 0; band < kBands; ++band) {
      if (one_colour(band_pixels(band), band_length(band))) {
        signature.uniform |= 1u << band;
        const std::uint32_t colour = band_length(band) ? colour_at(band_pixels(band), 0) : 0;
        signature.hash[band] = one_colour_hashes(colour, band_length(band));
      } else {
        mixed[mixed_count++] = band;
      }
    }
    // The other bands four at a time: their hash chains are independent, so the
    // multiplications overlap instead of waiting on each other.
    int next = 0;
    for (; next + 4 <= mixed_count; next += 4) {
      const int b0 = mixed[next], b1 = mixed[next + 1], b2 = mixed[next + 2], b3 = mixed[next + 3];
      const std::uint8_t *p0 = band_pixels(b0), *p1 = band_pixels(b1), *p2 = band_pixels(b2), *p3 = band_pixels(b3);
      const std::uint32_t common = std::min({band_length(b0), band_length(b1), band_length(b2), band_length(b3)});
      std::uint64_t h0 = kFnvOffset, h1 = kFnvOffset, h2 = kFnvOffset, h3 = kFnvOffset;
      for (std::uint32_t x = 0; x < common; ++x) {
        h0 = (h0 ^ colour_at(p0, x)) * kFnvPrime;
        h1 = (h1 ^ colour_at(p1, x)) * kFnvPrime;
        h2 = (h2 ^ colour_at(p2, x)) * kFnvPrime;
        h3 = (h3 ^ colour_at(p3, x)) * kFnvPrime;
      }
      signature.hash[b0] = hash_pixels(p0, common, band_length(b0), h0);
      signature.hash[b1] = hash_pixels(p1, common, band_length(b1), h1);
      signature.hash[b2] = hash_pixels(p2, common, band_length(b2), h2);
      signature.hash[b3] = hash_pixels(p3, common, band_length(b3), h3);
    }
    for (; next < mixed_count; ++next) {
      const int band = mixed[next];
      signature.hash[band] = hash_pixels(band_pixels(band), 0, band_length(band), kFnvOffset);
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
