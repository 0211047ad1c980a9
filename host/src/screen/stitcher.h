#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/screen.h"
#include "screen/row_signatures.h"

namespace mirel::screen {

// Which part of the area scrolls, fixed on the first movement: the columns [x0, x1), the rows
// that stay at the top (header) and at the bottom (footer), and the bands that move.
struct ScrollGeometry {
  std::uint32_t x0 = 0;
  std::uint32_t x1 = 0;
  int header = 0;
  int footer = 0;
  std::uint32_t mask = 0;
};

enum class StepKind { Moved, Still, Lost };

struct StepOutcome {
  StepKind kind = StepKind::Still;
  int shift = 0;  // rows the content moved up, when moved
};

// How far the content moved up between two screens, searched on row signatures over the rows
// [header, bottom) with at least 24 rows overlapping; nullopt when no shift is convincing. On
// an equal score the shift closer to `expected` wins.
std::optional<int> search_shift(const Signatures& reference, const Signatures& current, int header, int bottom,
                                std::uint32_t mask, std::optional<int> expected);

// Joins the screens of one scrolling capture into one tall image.
class Stitcher {
 public:
  explicit Stitcher(platform::RgbaImage first);
  // With the first screen's signatures already computed by the caller.
  Stitcher(platform::RgbaImage first, Signatures first_rows);

  // Classifies the next screen against the last one that moved (or the first); a movement is
  // appended to the joined image.
  StepOutcome classify(const platform::RgbaImage& current, std::optional<int> expected_shift);
  StepOutcome classify(const platform::RgbaImage& current, const Signatures& rows, std::optional<int> expected_shift);

  const std::optional<ScrollGeometry>& geometry() const { return geometry_; }
  int screen_height() const { return static_cast<int>(first_.height); }
  // Rows joined so far plus the footer still to come.
  std::uint32_t joined_height() const;
  int screens() const { return screens_; }

  // The joined image with its footer, or the first screen when nothing moved.
  platform::RgbaImage finish() const;

 private:
  StepOutcome first_movement(const platform::RgbaImage& current, const Signatures& rows, std::optional<int> expected);
  StepOutcome later_movement(const platform::RgbaImage& current, const Signatures& rows, std::optional<int> expected);
  StepOutcome append(const platform::RgbaImage& current, const Signatures& rows, int shift);
  // Rows [first_row, end_row) of `from`, columns [x0, x1), as one block.
  std::vector<std::uint8_t> rows_of(const platform::RgbaImage& from, int first_row, int end_row) const;

  platform::RgbaImage first_;
  Signatures reference_rows_;         // of the last screen that moved, or the first
  std::vector<std::uint8_t> footer_;  // the fixed bottom rows of the last screen that moved
  std::optional<ScrollGeometry> geometry_;
  // The joined rows as one block per movement, put together at the finish: a single growing
  // buffer would copy everything joined so far each time it grows.
  std::vector<std::vector<std::uint8_t>> joined_blocks_;
  std::uint32_t joined_rows_ = 0;
  int screens_ = 1;
};

}  // namespace mirel::screen
