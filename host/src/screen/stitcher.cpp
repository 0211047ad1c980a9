#include "screen/stitcher.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "screen/scroll_geometry.h"

namespace mirel::screen {

namespace {

// Rows with the same hashes and single-colour bands over the mask share an id, so that the
// search settles equal rows (blank runs, repeated lines) without comparing their bands.
struct RowIds {
  std::vector<std::uint32_t> reference;
  std::vector<std::uint32_t> current;
  std::vector<bool> blank;  // by id: every band of the mask one colour
};

// The low byte of each band's hash, 8 bands a word: bands whose bytes differ surely differ, so
// most rows that differ are told apart from 24 bytes that stay in the cache.
using RowBytes = std::array<std::uint64_t, 3>;

std::vector<RowBytes> row_bytes(const Signatures& rows) {
  std::vector<RowBytes> bytes(rows.size());
  for (std::size_t row = 0; row < rows.size(); ++row)
    for (int band = 0; band < kBands; ++band) bytes[row][band / 8] |= (rows[row].hash[band] & 0xff) << (band % 8 * 8);
  return bytes;
}

RowBytes band_byte_mask(std::uint32_t mask) {
  RowBytes bytes{};
  for (int band = 0; band < kBands; ++band)
    if (mask >> band & 1u) bytes[band / 8] |= std::uint64_t{0xff} << (band % 8 * 8);
  return bytes;
}

int bands_surely_different(const RowBytes& a, const RowBytes& b, const RowBytes& mask) {
  int count = 0;
  for (int word = 0; word < 3; ++word) {
    std::uint64_t x = (a[word] ^ b[word]) & mask[word];
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    // One bit a differing byte; the multiplication adds them up in the top byte (no popcount
    // instruction is assumed).
    count += static_cast<int>(((x & 0x0101010101010101ull) * 0x0101010101010101ull) >> 56);
  }
  return count;
}

// Ids from one open-addressing table sized for every row at once: no allocation per row.
RowIds row_ids(const Signatures& reference, const Signatures& current, int header, int bottom, std::uint32_t mask) {
  const auto same = [mask](const RowSignature& a, const RowSignature& b) {
    if ((a.uniform ^ b.uniform) & mask) return false;
    for (std::uint32_t bands = mask; bands; bands &= bands - 1)
      if (a.hash[std::countr_zero(bands)] != b.hash[std::countr_zero(bands)]) return false;
    return true;
  };
  const auto digest = [mask](const RowSignature& row) {
    std::uint64_t h = row.uniform & mask;
    for (std::uint32_t bands = mask; bands; bands &= bands - 1)
      h = (h ^ row.hash[std::countr_zero(bands)]) * 0x100000001b3ull;
    return h ^ (h >> 32);
  };
  const std::size_t rows = 2 * static_cast<std::size_t>(std::max(bottom - header, 0));
  std::size_t slots_count = 64;
  while (slots_count < 2 * rows) slots_count *= 2;
  std::vector<std::uint32_t> slots(slots_count, 0);  // id + 1, or 0 when free
  std::vector<const RowSignature*> first_with_id;
  first_with_id.reserve(rows);
  RowIds result;
  result.blank.reserve(rows);
  const auto id_of = [&](const RowSignature& row) {
    for (std::size_t slot = digest(row) & (slots_count - 1);; slot = (slot + 1) & (slots_count - 1)) {
      if (slots[slot] == 0) {
        first_with_id.push_back(&row);
        result.blank.push_back((row.uniform & mask) == mask);
        slots[slot] = static_cast<std::uint32_t>(first_with_id.size());
        return slots[slot] - 1;
      }
      if (same(*first_with_id[slots[slot] - 1], row)) return slots[slot] - 1;
    }
  };
  result.reference.resize(reference.size());
  result.current.resize(current.size());
  for (int row = header; row < bottom; ++row) {
    result.reference[row] = id_of(reference[row]);
    result.current[row] = id_of(current[row]);
  }
  return result;
}

// For each row r, how many current rows in [r, bottom) could match some reference row. A row of
// one colour over the whole mask matches only where a reference band of more than one colour has
// the same hash; elsewhere it counts for nothing, which lets the search give up on a shift sooner.
std::vector<int> matchable_from(const Signatures& reference, const Signatures& current, const RowIds& ids, int header,
                                int bottom, std::uint32_t mask) {
  std::vector<std::int8_t> verdict(ids.blank.size(), -1);  // by id of a blank row: unknown, no, yes
  const auto can_match = [&](const RowSignature& blank) {
    for (int row = header; row < bottom; ++row) {
      const RowSignature& other = reference[static_cast<std::size_t>(row)];
      for (std::uint32_t bands = mask & ~other.uniform; bands; bands &= bands - 1) {
        const int band = std::countr_zero(bands);
        if (other.hash[band] == blank.hash[band]) return true;
      }
    }
    return false;
  };
  std::vector<int> matchable(static_cast<std::size_t>(bottom) + 1, 0);
  for (int row = bottom - 1; row >= header; --row) {
    const std::uint32_t id = ids.current[static_cast<std::size_t>(row)];
    bool counts = true;
    if (ids.blank[id]) {
      if (verdict[id] < 0) verdict[id] = can_match(current[static_cast<std::size_t>(row)]) ? 1 : 0;
      counts = verdict[id] == 1;
    }
    matchable[static_cast<std::size_t>(row)] = matchable[static_cast<std::size_t>(row) + 1] + (counts ? 1 : 0);
  }
  return matchable;
}

}  // namespace

std::optional<int> search_shift(const Signatures& reference, const Signatures& current, int header, int bottom,
                                std::uint32_t mask, std::optional<int> expected) {
  const int region = bottom - header;
  if (region < 25) return std::nullopt;
  const RowIds ids = row_ids(reference, current, header, bottom, mask);
  const std::vector<int> matchable = matchable_from(reference, current, ids, header, bottom, mask);
  const RowComparer compare(mask);
  const std::vector<RowBytes> reference_bytes = row_bytes(reference);
  const std::vector<RowBytes> current_bytes = row_bytes(current);
  const RowBytes byte_mask = band_byte_mask(mask);
  const int bands = std::popcount(mask);
  const int allowed = bands < 6 ? 0 : bands < 12 ? 1 : 2;
  const auto pair = [&](int reference_row, int current_row) {
    if (bands_surely_different(reference_bytes[reference_row], current_bytes[current_row], byte_mask) > allowed)
      return RowMatch::Differ;
    const std::uint32_t id = ids.reference[reference_row];
    if (id == ids.current[current_row]) return ids.blank[id] ? RowMatch::Blank : RowMatch::Match;
    return compare(reference[reference_row], current[current_row]);
  };
  // Scores a shift; gives up (nullopt) once it could not reach `floor` even if every remaining row
  // that can match did, since such a shift can be neither the best nor tied with it.
  struct Score {
    int matches = 0;
    int differs = 0;
  };
  const auto score_of = [&](int shift, std::optional<int> floor) -> std::optional<Score> {
    Score score;
    const int end = bottom - shift;
    for (int row = header; row < end; ++row) {
      const RowMatch match = pair(row + shift, row);
      if (match == RowMatch::Match)
        ++score.matches;
      else if (match == RowMatch::Differ)
        ++score.differs;
      if (floor && score.matches - score.differs + matchable[static_cast<std::size_t>(row) + 1] -
                           matchable[static_cast<std::size_t>(end)] <
                       *floor)
        return std::nullopt;
    }
    return score;
  };
  // The expected shift's score is a floor for the best one: most other shifts are given up early.
  std::optional<int> floor;
  if (expected && *expected >= 1 && *expected <= region - 24) {
    const Score at_expected = *score_of(*expected, std::nullopt);
    floor = at_expected.matches - at_expected.differs;
  }

  bool have_best = false;
  int best_shift = 0;
  int best_score = 0;
  int best_matches = 0;
  int best_differs = 0;
  for (int shift = 1; shift <= region - 24; ++shift) {
    std::optional<int> give_up_below = floor;
    if (have_best) give_up_below = std::max(floor.value_or(best_score), best_score);
    const auto score = score_of(shift, give_up_below);
    if (!score) continue;
    const int total = score->matches - score->differs;
    bool better = !have_best || total > best_score;
    if (!better && total == best_score && expected)
      better = std::abs(shift - *expected) < std::abs(best_shift - *expected);
    if (better) {
      have_best = true;
      best_shift = shift;
      best_score = total;
      best_matches = score->matches;
      best_differs = score->differs;
    }
  }
  if (best_matches < 8 || best_differs * 3 > best_matches) return std::nullopt;
  return best_shift;
}

Stitcher::Stitcher(platform::RgbaImage first) : first_(std::move(first)) { reference_rows_ = row_signatures(first_); }

Stitcher::Stitcher(platform::RgbaImage first, Signatures first_rows)
    : first_(std::move(first)), reference_rows_(std::move(first_rows)) {}

std::uint32_t Stitcher::joined_height() const {
  if (!geometry_) return 0;
  return joined_rows_ + static_cast<std::uint32_t>(geometry_->footer);
}

StepOutcome Stitcher::classify(const platform::RgbaImage& current, std::optional<int> expected_shift) {
  if (current.width != first_.width || current.height != first_.height) return {StepKind::Lost, 0};
  return classify(current, row_signatures(current), expected_shift);
}

StepOutcome Stitcher::classify(const platform::RgbaImage& current, const Signatures& rows,
                               std::optional<int> expected_shift) {
  // A change of display mode gives screens of another size: they cannot line up.
  if (current.width != first_.width || current.height != first_.height) return {StepKind::Lost, 0};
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
  trim_static_columns(first_, current, *shift, *geometry);
  geometry_ = *geometry;
  joined_blocks_.push_back(rows_of(first_, 0, bottom));
  joined_rows_ = static_cast<std::uint32_t>(bottom);
  return append(current, rows, *shift);
}

StepOutcome Stitcher::later_movement(const platform::RgbaImage& current, const Signatures& rows,
                                     std::optional<int> expected) {
  const int bottom = static_cast<int>(current.height) - geometry_->footer;
  const auto header = static_cast<std::size_t>(geometry_->header);
  const int mismatch =
      mismatch_percent(reference_rows_, rows, header, static_cast<std::size_t>(bottom), geometry_->mask);
  if (mismatch < 2) return {StepKind::Still, 0};
  if (auto shift = search_shift(reference_rows_, rows, geometry_->header, bottom, geometry_->mask, expected))
    return append(current, rows, *shift);
  return {mismatch < 16 ? StepKind::Still : StepKind::Lost, 0};
}

StepOutcome Stitcher::append(const platform::RgbaImage& current, const Signatures& rows, int shift) {
  const int bottom = static_cast<int>(current.height) - geometry_->footer;
  if (shift > bottom || bottom - shift < geometry_->header) return {StepKind::Lost, 0};
  joined_blocks_.push_back(rows_of(current, bottom - shift, bottom));
  joined_rows_ += static_cast<std::uint32_t>(shift);
  // Only the footer of a screen is needed again, at the finish.
  footer_ = rows_of(current, bottom, static_cast<int>(current.height));
  reference_rows_ = rows;
  ++screens_;
  return {StepKind::Moved, shift};
}

std::vector<std::uint8_t> Stitcher::rows_of(const platform::RgbaImage& from, int first_row, int end_row) const {
  const std::size_t row_bytes = static_cast<std::size_t>(geometry_->x1 - geometry_->x0) * 4;
  std::vector<std::uint8_t> block(row_bytes * static_cast<std::size_t>(end_row - first_row));
  std::uint8_t* to = block.data();
  for (int row = first_row; row < end_row; ++row, to += row_bytes)
    std::memcpy(to, from.pixels.data() + (static_cast<std::size_t>(row) * from.width + geometry_->x0) * 4, row_bytes);
  return block;
}

platform::RgbaImage Stitcher::finish() const {
  if (!geometry_) return first_;
  platform::RgbaImage image{geometry_->x1 - geometry_->x0, 0, {}};
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 4;
  image.height = joined_rows_ + static_cast<std::uint32_t>(footer_.size() / row_bytes);
  image.pixels.reserve(row_bytes * image.height);
  for (const auto& block : joined_blocks_) image.pixels.insert(image.pixels.end(), block.begin(), block.end());
  image.pixels.insert(image.pixels.end(), footer_.begin(), footer_.end());
  return image;
}

}  // namespace mirel::screen
