#include "screen/stitcher.h"

#include <cstdlib>
#include <cstring>

#include "screen/scroll_geometry.h"

namespace mirel::screen {

std::optional<int> search_shift(const Signatures& reference, const Signatures& current, int header, int bottom,
                                std::uint32_t mask, std::optional<int> expected) {
  const int region = bottom - header;
  if (region < 25) return std::nullopt;
  int best_shift = 0;
  int best_score = 0;
  int best_matches = 0;
  int best_differs = 0;
  for (int shift = 1; shift <= region - 24; ++shift) {
    int matches = 0;
    int differs = 0;
    for (int row = header; row < bottom - shift; ++row) {
      const RowMatch match = compare_rows(reference[row + shift], current[row], mask);
      if (match == RowMatch::Match)
        ++matches;
      else if (match == RowMatch::Differ)
        ++differs;
    }
    const int score = matches - differs;
    bool better = shift == 1 || score > best_score;
    if (!better && score == best_score && expected)
      better = std::abs(shift - *expected) < std::abs(best_shift - *expected);
    if (better) {
      best_shift = shift;
      best_score = score;
      best_matches = matches;
      best_differs = differs;
    }
  }
  if (best_matches < 8 || best_differs * 3 > best_matches) return std::nullopt;
  return best_shift;
}

Stitcher::Stitcher(platform::RgbaImage first) : reference_(std::move(first)) {
  reference_rows_ = row_signatures(reference_);
  first_rows_ = reference_rows_;
}

std::uint32_t Stitcher::joined_height() const {
  if (!geometry_) return 0;
  return joined_.height + static_cast<std::uint32_t>(geometry_->footer);
}

StepOutcome Stitcher::classify(const platform::RgbaImage& current, std::optional<int> expected_shift) {
  if (current.width != reference_.width || current.height != reference_.height) return {StepKind::Lost, 0};
  return classify(current, row_signatures(current), expected_shift);
}

StepOutcome Stitcher::classify(const platform::RgbaImage& current, const Signatures& rows,
                               std::optional<int> expected_shift) {
  // A change of display mode gives screens of another size: they cannot line up.
  if (current.width != reference_.width || current.height != reference_.height) return {StepKind::Lost, 0};
  return geometry_ ? later_movement(current, rows, expected_shift) : first_movement(current, rows, expected_shift);
}

StepOutcome Stitcher::first_movement(const platform::RgbaImage& current, const Signatures& rows,
                                     std::optional<int> expected) {
  auto geometry = scrolling_bands(band_classes(reference_rows_, rows), current.width);
  if (!geometry) return {StepKind::Still, 0};
  find_header_footer(reference_rows_, rows, *geometry);
  const int bottom = static_cast<int>(current.height) - geometry->footer;
  auto shift = search_shift(reference_rows_, rows, geometry->header, bottom, geometry->mask, expected);
  if (!shift) return {StepKind::Lost, 0};
  trim_static_columns(reference_, current, *shift, *geometry);
  geometry_ = *geometry;
  joined_.width = geometry_->x1 - geometry_->x0;
  append_rows(reference_, 0, bottom);
  return append(current, rows, *shift);
}

StepOutcome Stitcher::later_movement(const platform::RgbaImage& current, const Signatures& rows,
                                     std::optional<int> expected) {
  const int bottom = static_cast<int>(current.height) - geometry_->footer;
  const auto header = static_cast<std::size_t>(geometry_->header);
  const int mismatch = mismatch_percent(reference_rows_, rows, header, static_cast<std::size_t>(bottom), geometry_->mask);
  if (mismatch < 2) return {StepKind::Still, 0};
  if (auto shift = search_shift(reference_rows_, rows, geometry_->header, bottom, geometry_->mask, expected))
    return append(current, rows, *shift);
  return {mismatch < 16 ? StepKind::Still : StepKind::Lost, 0};
}

StepOutcome Stitcher::append(const platform::RgbaImage& current, const Signatures& rows, int shift) {
  const int bottom = static_cast<int>(current.height) - geometry_->footer;
  if (shift > bottom || bottom - shift < geometry_->header) return {StepKind::Lost, 0};
  append_rows(current, bottom - shift, bottom);
  reference_ = current;
  reference_rows_ = rows;
  ++screens_;
  return {StepKind::Moved, shift};
}

void Stitcher::append_rows(const platform::RgbaImage& from, int first_row, int end_row) {
  const std::size_t row_bytes = static_cast<std::size_t>(joined_.width) * 4;
  for (int row = first_row; row < end_row; ++row) {
    const std::uint8_t* source =
        from.pixels.data() + (static_cast<std::size_t>(row) * from.width + geometry_->x0) * 4;
    joined_.pixels.insert(joined_.pixels.end(), source, source + row_bytes);
  }
  joined_.height += static_cast<std::uint32_t>(end_row - first_row);
}

platform::RgbaImage Stitcher::finish() const {
  if (!geometry_) return reference_;
  platform::RgbaImage image = joined_;
  const int height = static_cast<int>(reference_.height);
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 4;
  for (int row = height - geometry_->footer; row < height; ++row) {
    const std::uint8_t* source =
        reference_.pixels.data() + (static_cast<std::size_t>(row) * reference_.width + geometry_->x0) * 4;
    image.pixels.insert(image.pixels.end(), source, source + row_bytes);
  }
  image.height += static_cast<std::uint32_t>(geometry_->footer);
  return image;
}

}  // namespace mirel::screen
