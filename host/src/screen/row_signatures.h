#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace mirel::screen {

// A screen's width is cut into this many vertical bands; each row is fingerprinted per band.
inline constexpr int kBands = 24;
inline constexpr std::uint32_t kAllBands = (1u << kBands) - 1;

// One pixel row: a hash per band and which bands hold a single colour.
struct RowSignature {
  std::array<std::uint64_t, kBands> hash{};
  std::uint32_t uniform = 0;
};

using Signatures = std::vector<RowSignature>;

// Band j covers the columns [band_start(j), band_start(j + 1)).
std::uint32_t band_start(int band, std::uint32_t width);

Signatures row_signatures(const platform::RgbaImage& image);

enum class RowMatch { Match, Blank, Differ };

// Compares rows over the bands in `mask`, tolerating a band or two of difference when enough
// bands carry information. Built once per mask: the shift search compares rows by the million.
class RowComparer {
 public:
  explicit RowComparer(std::uint32_t mask);

  RowMatch operator()(const RowSignature& a, const RowSignature& b) const {
    int different = 0;
    int informative_equal = 0;
    for (int i = 0; i < count_; ++i) {
      const int band = bands_[i];
      if (a.hash[band] != b.hash[band]) {
        // Past the allowed number the rows differ, whatever the other bands say.
        if (++different > allowed_) return RowMatch::Differ;
      } else if (!(a.uniform >> band & 1u)) {
        ++informative_equal;
      }
    }
    if (different == 0) return (a.uniform & b.uniform & mask_) == mask_ ? RowMatch::Blank : RowMatch::Match;
    return informative_equal < 2 ? RowMatch::Differ : RowMatch::Match;
  }

 private:
  std::uint32_t mask_;
  int allowed_;
  int count_ = 0;
  std::array<int, kBands> bands_{};
};

RowMatch compare_rows(const RowSignature& a, const RowSignature& b, std::uint32_t mask);

// Percentage (integer) of rows in [start, end) that differ at the same position.
int mismatch_percent(const Signatures& a, const Signatures& b, std::size_t start, std::size_t end, std::uint32_t mask);

// Same size and either the same bytes or fewer than 2 % of the rows differ.
bool screens_equal(const platform::RgbaImage& a, const Signatures& a_rows, const platform::RgbaImage& b,
                   const Signatures& b_rows);

}  // namespace mirel::screen
