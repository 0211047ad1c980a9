/*
 * Checks that plain_content_length accepts only an unsigned decimal that fits in 64 bits, with
 * surrounding spaces allowed. Signs, hex, lists, exponents, empty text and a value one past the
 * maximum give no value.
 */
#include <gtest/gtest.h>

#include "common/content_length.h"

namespace mirel {
namespace {

TEST(ContentLength, OnlyAPlainDecimalNumberCounts) {
  const struct {
    const char* header;
    std::optional<std::uint64_t> expected;
  } cases[] = {
      {"1234", 1234},
      {" 1234 ", 1234},
      {"0", 0},
      {"18446744073709551615", 18446744073709551615ull},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {"+12", std::nullopt},
      {"-1", std::nullopt},
      {"0x10", std::nullopt},
      {"12, 12", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(plain_content_length(c.header), c.expected) << c.header;
}

}  // namespace
}  // namespace mirel
