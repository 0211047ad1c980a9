/*
 * Works out which part of the screen scrolls from the row fingerprints of the first screen and a
 * later one. band_classes labels each vertical band, and scrolling_bands turns the changed bands
 * into a mask and a column range. find_header_footer then finds the fixed rows at the top and
 * bottom over that mask. Once a shift is known, trim_static_columns narrows the column range by
 * comparing raw pixels. Each step reads and refines the ScrollGeometry that the earlier ones
 * produced.
 */
#include "screen/scroll_geometry.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace mirel::screen {

std::array<BandClass, kBands> band_classes(const Signatures& reference, const Signatures& current) {
  std::array<BandClass, kBands> classes{};
  // Screens of different heights are compared only over the rows both have.
  const std::size_t rows = std::min(reference.size(), current.size());
  for (int band = 0; band < kBands; ++band) {
    const std::uint32_t bit = 1u << band;
    std::size_t considered = 0;
    std::size_t equal = 0;
    for (std::size_t row = 0; row < rows; ++row) {
      // A row where the band is one colour in both screens says nothing about motion, so it is not
      // counted.
      if ((reference[row].uniform & bit) && (current[row].uniform & bit)) continue;
      ++considered;
      if (reference[row].hash[band] == current[row].hash[band]) ++equal;
    }
    // With three or fewer informative rows the band stays Unknown. Otherwise at least 90 % equal
    // rows make it Static: 95 equal out of 100 gives 950 >= 900.
    if (considered <= 3)
      classes[band] = BandClass::Unknown;
    else
      classes[band] = equal * 10 >= considered * 9 ? BandClass::Static : BandClass::Changed;
  }
  return classes;
}

std::optional<ScrollGeometry> scrolling_bands(const std::array<BandClass, kBands>& classes, std::uint32_t width) {
  int first = -1;
  int last = -1;
  for (int band = 0; band < kBands; ++band) {
    if (classes[band] != BandClass::Changed) continue;
    if (first < 0) first = band;
    last = band;
  }
  if (first < 0) return std::nullopt;
  ScrollGeometry geometry;
  // The mask holds only Changed bands between the first and last one. The widening below moves the
  // column edges outward over Unknown neighbours without adding them to the mask.
  for (int band = first; band <= last; ++band)
    if (classes[band] == BandClass::Changed) geometry.mask |= 1u << band;
  while (first > 0 && classes[first - 1] == BandClass::Unknown) --first;
  while (last + 1 < kBands && classes[last + 1] == BandClass::Unknown) ++last;
  geometry.x0 = band_start(first, width);
  geometry.x1 = band_start(last + 1, width);
  return geometry;
}

void find_header_footer(const Signatures& reference, const Signatures& current, ScrollGeometry& geometry) {
  const int height = static_cast<int>(std::min(reference.size(), current.size()));
  const RowComparer compare(geometry.mask);
  const auto same = [&](int row) { return compare(reference[row], current[row]) != RowMatch::Differ; };
  int header = 0;
  while (header < height && same(header)) ++header;
  int footer = 0;
  while (footer < height && same(height - 1 - footer)) ++footer;
  // Example: 100 rows with a 30-row header and a 30-row footer leave 40 < 48, so both are reset to
  // 0.
  if (height - header - footer < 48) header = footer = 0;
  geometry.header = header;
  geometry.footer = footer;
}

namespace {

bool same_colour(const platform::RgbaImage& a, std::uint32_t ya, const platform::RgbaImage& b, std::uint32_t yb,
                 std::uint32_t x) {
  std::uint32_t pa, pb;
  // Each pixel is read as one 4-byte word. The mask below keeps the bytes at offsets 0 to 2 on
  // either byte order.
  std::memcpy(&pa, a.pixels.data() + (static_cast<std::size_t>(ya) * a.width + x) * 4, 4);
  std::memcpy(&pb, b.pixels.data() + (static_cast<std::size_t>(yb) * b.width + x) * 4, 4);
  // R, G and B; alpha left out.
  return ((pa ^ pb) & (std::endian::native == std::endian::little ? 0x00ffffffu : 0xffffff00u)) == 0;
}

enum class ColumnMotion { Static, Moving, Undecided };

}  // namespace

void trim_static_columns(const platform::RgbaImage& reference, const platform::RgbaImage& current, int shift,
                         ScrollGeometry& geometry) {
  const int bottom = static_cast<int>(current.height) - geometry.footer;
  const int header = geometry.header;
  // Nothing is trimmed when 24 or fewer body rows would be compared.
  if (header + shift + 24 >= bottom) return;
  // One column class must beat the other by 5 % of the compared rows: 400 rows need a lead of more
  // than 20.
  const int margin = (bottom - header - shift) / 20;
  const auto motion = [&](std::uint32_t x) {
    int still = 0;
    int moved = 0;
    // The last row is bottom - shift - 1, so row + shift stays above the footer.
    for (int row = header; row <= bottom - shift - 1; ++row) {
      const auto r = static_cast<std::uint32_t>(row);
      if (same_colour(current, r, reference, r, x)) ++still;
      // Counts pixels whose colour is found shift rows lower in the reference, which is where
      // moving content came from.
      if (same_colour(current, r, reference, r + static_cast<std::uint32_t>(shift), x)) ++moved;
    }
    if (moved + margin < still) return ColumnMotion::Static;
    if (still + margin < moved) return ColumnMotion::Moving;
    return ColumnMotion::Undecided;
  };
  // At most an eighth of the range is examined from each edge: an 800-column range gives 100
  // columns per side.
  const std::uint32_t reach = (geometry.x1 - geometry.x0) / 8;
  for (std::uint32_t step = 0; step < reach && geometry.x1 > geometry.x0; ++step) {
    const std::uint32_t x = geometry.x1 - 1 - step;
    if (x < geometry.x0) break;
    const ColumnMotion column = motion(x);
    // Scanning inward stops at the first moving column. An Undecided column leaves the edge where
    // it is but does not stop the scan, so a Static column further in can still move the edge past
    // it.
    if (column == ColumnMotion::Moving) break;
    if (column == ColumnMotion::Static) geometry.x1 = x;
  }
  for (std::uint32_t step = 0; step < reach; ++step) {
    const std::uint32_t x = geometry.x0 + step;
    if (x >= geometry.x1) break;
    const ColumnMotion column = motion(x);
    if (column == ColumnMotion::Moving) break;
    if (column == ColumnMotion::Static) geometry.x0 = x + 1;
  }
  // At least one column is always kept.
  if (geometry.x1 < geometry.x0 + 1) geometry.x1 = geometry.x0 + 1;
}

}  // namespace mirel::screen
