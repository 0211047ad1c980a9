/*
 * Tests the pieces that join scrolled screens into one image. row_signatures hashes each pixel row
 * per column band; compare_rows and screens_equal compare those signatures; search_shift finds how
 * far content moved between two screens. Stitcher classifies each new screen as Moved, Still or
 * Lost against the last one and joins the moved ones in finish(). Pages come from page_colour, so
 * rows at different offsets do not match. The last test covers encode_within_limit, which shortens
 * an image from the bottom until its encoded file fits.
 */
#include <gtest/gtest.h>

#include "screen/row_signatures.h"
#include "screen/scroll_png_limit.h"
#include "screen/stitcher.h"
#include "scroll_pages.h"

namespace mirel::screen {
namespace {

using testing::make_image;
using testing::page_colour;
using testing::page_view;
using testing::pixel;

constexpr std::uint32_t kWhite = 0xffffff;

// Rows of `image` equal to rows of the page `colour` gives, over the whole width.
void expect_rows(const platform::RgbaImage& image, std::uint32_t first_row, std::uint32_t rows,
                 const testing::PixelFn& colour) {
  // Stops at the first wrong pixel, so one bad row gives one failure rather than thousands.
  for (std::uint32_t y = first_row; y < first_row + rows; ++y)
    for (std::uint32_t x = 0; x < image.width; ++x)
      if (pixel(image, x, y) != colour(x, y)) {
        ADD_FAILURE() << "pixel " << x << "," << y;
        return;
      }
}

// A 50-pixel row: bands of 2 or 3 pixels; band 0 two colours, every other band one colour.
TEST(RowSignatures, HashEachBandsPixelsAsWholeColoursAndMarkOneColourBands) {
  // Band 0 covers columns 0 and 1, in two colours; every other column has one shared colour.
  const auto image = make_image(50, 1, [](std::uint32_t x, std::uint32_t) {
    return x == 0 ? 0x030201u : x == 1 ? 0x060504u : 0x0a0b0cu;
  });
  const RowSignature row = row_signatures(image)[0];
  const std::uint64_t offset = 0xcbf29ce484222325ull, prime = 0x100000001b3ull;
  // Each band's hash starts from offset, and for each pixel xors in its 24-bit colour and
  // multiplies by prime; band 0 holds two pixels.
  EXPECT_EQ(row.hash[0], ((offset ^ 0x030201u) * prime ^ 0x060504u) * prime);
  EXPECT_EQ(band_start(1, 50), 2u);
  EXPECT_EQ(band_start(2, 50), 4u);
  // Band 1 is columns 2 and 3, both 0x0a0b0c, hashed the same way.
  EXPECT_EQ(row.hash[1], ((offset ^ 0x0a0b0cu) * prime ^ 0x0a0b0cu) * prime);
  // Every band except band 0 is marked as one colour.
  EXPECT_EQ(row.uniform, kAllBands & ~1u);
  // Fewer than 24 columns: the empty bands keep the start value and count as one colour.
  const RowSignature narrow = row_signatures(make_image(12, 1, [](auto x, auto) { return x; }))[0];
  EXPECT_EQ(narrow.hash[0], offset);
  EXPECT_TRUE(narrow.uniform & 1u);
}

TEST(RowComparison, TellsMatchBlankAndDifferOverTheMask) {
  RowSignature content;
  RowSignature other;
  RowSignature blank;
  // Three signatures: content, a different content, and blank, whose bands are all equal and all
  // marked uniform.
  for (int band = 0; band < kBands; ++band) {
    content.hash[band] = 100 + band;
    other.hash[band] = 200 + band;
    blank.hash[band] = 7;
  }
  blank.uniform = kAllBands;
  RowSignature two_off = content;
  two_off.hash[3] = 1;
  two_off.hash[9] = 1;
  RowSignature three_off = two_off;
  three_off.hash[15] = 1;
  // Under this mask, only the low five bands are compared.
  const std::uint32_t five_bands = 0b11111;
  RowSignature one_off_in_five = content;
  one_off_in_five.hash[0] = 1;

  struct Case {
    const char* name;
    const RowSignature& a;
    const RowSignature& b;
    std::uint32_t mask;
    RowMatch expected;
  } cases[] = {
      {"same content", content, content, kAllBands, RowMatch::Match},
      {"other content", content, other, kAllBands, RowMatch::Differ},
      {"both one colour", blank, blank, kAllBands, RowMatch::Blank},
      {"one colour against content", blank, content, kAllBands, RowMatch::Differ},
      {"two bands off of 24 (a caret)", content, two_off, kAllBands, RowMatch::Match},
      {"three bands off of 24", content, three_off, kAllBands, RowMatch::Differ},
      {"one band off of 5", content, one_off_in_five, five_bands, RowMatch::Differ},
  };
  // Up to two differing bands out of 24 still count as a match, but three do not; under a
  // five-band mask, one is enough to differ. Two uniform rows are Blank, while a uniform row
  // against content is Differ.
  for (const auto& c : cases) EXPECT_EQ(compare_rows(c.a, c.b, c.mask), c.expected) << c.name;
}

// For 100-row screens, one changed row is within the 1% allowed, two are not, and a screen one row
// taller never counts as equal.
TEST(ScreensEqual, ToleratesOnePercentOfRows) {
  const auto screen = page_view(96, 100, 0);
  const auto with_rows_changed = [&](std::initializer_list<std::uint32_t> rows) {
    return make_image(96, 100, [rows](std::uint32_t x, std::uint32_t y) {
      for (std::uint32_t row : rows)
        if (y == row) return page_colour(x, 5000 + y);
      return page_colour(x, y);
    });
  };
  const auto taller = page_view(96, 101, 0);
  const auto one_row = with_rows_changed({40});
  const auto two_rows = with_rows_changed({40, 41});
  const auto rows = row_signatures(screen);
  EXPECT_TRUE(screens_equal(screen, rows, screen, rows));
  EXPECT_TRUE(screens_equal(screen, rows, one_row, row_signatures(one_row)));
  EXPECT_FALSE(screens_equal(screen, rows, two_rows, row_signatures(two_rows)));
  EXPECT_FALSE(screens_equal(screen, rows, taller, row_signatures(taller)));
}

TEST(Stitcher, KeepsAFixedToolbarOnceAtTheTop) {
  const std::uint32_t width = 240, height = 400, toolbar = 60;
  // The top 60 rows are the same on every screen, while the rows below move with `offset`.
  const auto screen_at = [&](std::uint32_t offset) {
    return make_image(width, height, [&](std::uint32_t x, std::uint32_t y) {
      return y < toolbar ? page_colour(x, 90000 + y) : page_colour(x, y - toolbar + offset);
    });
  };
  Stitcher stitcher(screen_at(0));
  const StepOutcome first = stitcher.classify(screen_at(300), std::nullopt);
  EXPECT_EQ(first.kind, StepKind::Moved);
  EXPECT_EQ(first.shift, 300);
  ASSERT_TRUE(stitcher.geometry());
  // geometry() is known after the first move: a 60-row header and no footer.
  EXPECT_EQ(stitcher.geometry()->header, 60);
  EXPECT_EQ(stitcher.geometry()->footer, 0);
  // The next screen is searched with 300 as the expected shift.
  EXPECT_EQ(stitcher.classify(screen_at(600), 300).shift, 300);

  const auto joined = stitcher.finish();
  EXPECT_EQ(stitcher.screens(), 3);
  ASSERT_EQ(joined.width, width);
  // The header once, the first screen's 340 moving rows and 600 new rows: 60 + 340 + 600 = 1000.
  ASSERT_EQ(joined.height, toolbar + (height - toolbar) + 600);
  expect_rows(joined, 0, joined.height, [&](std::uint32_t x, std::uint32_t y) {
    return y < toolbar ? page_colour(x, 90000 + y) : page_colour(x, y - toolbar);
  });
}

TEST(Stitcher, KeepsAStickyFooterOnceAtTheBottom) {
  const std::uint32_t width = 240, height = 300, footer = 40;
  const auto screen_at = [&](std::uint32_t offset) {
    return make_image(width, height, [&](std::uint32_t x, std::uint32_t y) {
      // The bottom 40 rows stay fixed, and the rest move with `offset`.
      return y >= height - footer ? page_colour(x, 70000 + y) : page_colour(x, y + offset);
    });
  };
  Stitcher stitcher(screen_at(0));
  EXPECT_EQ(stitcher.classify(screen_at(120), std::nullopt).shift, 120);
  // joined_height is known before finish: 300 + 120 = 420.
  EXPECT_EQ(stitcher.joined_height(), height + 120);
  const auto joined = stitcher.finish();
  ASSERT_EQ(joined.height, height + 120);
  expect_rows(joined, 0, joined.height, [&](std::uint32_t x, std::uint32_t y) {
    // The footer appears once at the bottom: rows 380 to 419 hold footer rows 260 to 299 of the
    // last screen, hence 70000 + y - 120.
    return y >= joined.height - footer ? page_colour(x, 70000 + y - 120) : page_colour(x, y);
  });
}

TEST(Stitcher, CutsAwayAStaticSideBar) {
  const std::uint32_t width = 480, height = 300, side_bar = 110;
  const auto screen_at = [&](std::uint32_t offset) {
    return make_image(width, height, [&](std::uint32_t x, std::uint32_t y) {
      // The left 110 columns never move, while the rest scroll.
      return x < side_bar ? page_colour(x, 50000 + y) : page_colour(x, y + offset);
    });
  };
  Stitcher stitcher(screen_at(0));
  EXPECT_EQ(stitcher.classify(screen_at(100), std::nullopt).shift, 100);
  const auto joined = stitcher.finish();
  // The static columns are dropped, leaving 370, and each joined pixel is page column x + 110.
  EXPECT_EQ(joined.width, width - side_bar);
  ASSERT_EQ(joined.height, height + 100);
  expect_rows(joined, 0, joined.height, [&](std::uint32_t x, std::uint32_t y) { return page_colour(x + side_bar, y); });
}

// Content only in a few rows, the rest one colour in both screens: the blank rows count for no
// shift, so the few content rows decide alone.
TEST(ShiftSearch, BlankRowsNeitherHelpNorHurt) {
  // Ten content rows from first_content_row onward, with white everywhere else.
  const auto screen = [](std::uint32_t first_content_row) {
    return make_image(48, 200, [=](std::uint32_t x, std::uint32_t y) {
      return y >= first_content_row && y < first_content_row + 10 ? page_colour(x, y - first_content_row) : kWhite;
    });
  };
  const auto reference = row_signatures(screen(150));
  const auto current = row_signatures(screen(80));
  // Content at row 150 in the reference and at row 80 in the current screen gives a shift of 70.
  EXPECT_EQ(search_shift(reference, current, 0, 200, kAllBands, std::nullopt), 70);
}

TEST(ShiftSearch, NeedsAMovingRegionOfMoreThan24Rows) {
  const auto reference = row_signatures(page_view(48, 25, 0));
  const auto current = row_signatures(page_view(48, 25, 1));
  // Searching from row 1 leaves 24 rows, which is too few, so there is no shift; from row 0, the
  // 25 rows give a shift of 1.
  EXPECT_EQ(search_shift(reference, current, 1, 25, kAllBands, std::nullopt), std::nullopt);
  EXPECT_EQ(search_shift(reference, current, 0, 25, kAllBands, std::nullopt), 1);

  Stitcher stitcher(page_view(48, 24, 0));
  // A 24-row screen can never be matched, so the step is Lost.
  EXPECT_EQ(stitcher.classify(page_view(48, 24, 1), std::nullopt).kind, StepKind::Lost);
}

// Content repeating every 20 rows in a window of the reference, so that shifts 10 and 30 score
// alike (80 matches, 20 differences each).
TEST(ShiftSearch, PrefersTheExpectedShiftOnAnEqualScore) {
  const auto band_row = [](std::uint32_t x, std::uint32_t phase) { return page_colour(x, phase % 20); };
  const auto reference = row_signatures(make_image(
      48, 300, [&](std::uint32_t x, std::uint32_t y) { return y >= 50 && y < 150 ? band_row(x, y) : kWhite; }));
  const auto current = row_signatures(make_image(
      48, 300, [&](std::uint32_t x, std::uint32_t y) { return y >= 40 && y < 120 ? band_row(x, y + 10) : kWhite; }));
  struct Case {
    std::optional<int> expected;
    int shift;
  } cases[] = {{std::nullopt, 10}, {19, 10}, {21, 30}, {28, 30}, {50, 30}};
  for (const auto& c : cases)
    EXPECT_EQ(search_shift(reference, current, 0, 300, kAllBands, c.expected), c.shift)
        << (c.expected ? *c.expected : -1);
}

TEST(Stitcher, JudgesLaterScreensAgainstTheLastMovement) {
  Stitcher stitcher(page_view(240, 200, 0));
  ASSERT_EQ(stitcher.classify(page_view(240, 200, 80), std::nullopt).kind, StepKind::Moved);
  // The same view again with 80 expected is Still.
  EXPECT_EQ(stitcher.classify(page_view(240, 200, 80), 80).kind, StepKind::Still);
  EXPECT_EQ(stitcher.classify(make_image(240, 200, [](auto x, auto y) { return page_colour(x, 40000 + y); }), 80).kind,
            StepKind::Lost);
  // A screen one row taller is Lost; Still and Lost screens are not counted, which leaves two
  // screens and 200 + 80 = 280 rows.
  EXPECT_EQ(stitcher.classify(page_view(240, 201, 160), 80).kind, StepKind::Lost);
  EXPECT_EQ(stitcher.screens(), 2);
  EXPECT_EQ(stitcher.finish().height, 280u);
}

TEST(Stitcher, NothingMovedGivesTheFirstScreen) {
  const auto first = page_view(96, 120, 0);
  Stitcher stitcher(first);
  // For an identical screen the step is Still, and finish returns the first screen unchanged.
  EXPECT_EQ(stitcher.classify(first, std::nullopt).kind, StepKind::Still);
  EXPECT_EQ(stitcher.finish().pixels, first.pixels);
  EXPECT_EQ(stitcher.screens(), 1);
}

TEST(ScrollPngLimit, CutsTheBottomUntilTheFileFits) {
  // A stand-in encoder whose files grow by 2,400 bytes a row: 4,000 rows make 9,600,000 bytes.
  const RgbPngEncoder encoder = [](const platform::RgbaImage& image) -> Result<std::vector<std::uint8_t>> {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(image.height) * 2400);
  };
  platform::RgbaImage tall{2, 4000, std::vector<std::uint8_t>(2 * 4000 * 4)};
  auto cut = encode_within_limit(tall, encoder);
  ASSERT_TRUE(cut);
  // The 9,600,000-byte image comes back cut from the bottom to 1900 rows, with cut set.
  EXPECT_EQ(cut->height, 1900u);
  EXPECT_TRUE(cut->cut);

  platform::RgbaImage fits{2, 2000, std::vector<std::uint8_t>(2 * 2000 * 4)};
  auto kept = encode_within_limit(fits, encoder);
  ASSERT_TRUE(kept);
  // 2000 rows, 4,800,000 bytes with this encoder, fit as they are and are not marked cut.
  EXPECT_EQ(kept->height, 2000u);
  EXPECT_FALSE(kept->cut);
}

}  // namespace
}  // namespace mirel::screen
