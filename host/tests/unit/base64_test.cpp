#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/base64.h"

namespace mirel {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// RFC 4648's vectors (section 10) cover every length of the last group; the two alphabets
// differ in their last two characters and in padding.
TEST(Base64Test, EncodesBothAlphabetsAndDecodesWhatItEncodes) {
  struct Case {
    std::string bytes;
    std::string standard;
    std::string url;
  };
  const Case cases[] = {
      {"", "", ""},
      {"f", "Zg==", "Zg"},
      {"fo", "Zm8=", "Zm8"},
      {"foo", "Zm9v", "Zm9v"},
      {"foob", "Zm9vYg==", "Zm9vYg"},
      {"fooba", "Zm9vYmE=", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
      {"\xfb\xff\xbf", "+/+/", "-_-_"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base64(bytes_of(c.bytes)), c.standard) << c.bytes;
    EXPECT_EQ(base64url(bytes_of(c.bytes)), c.url) << c.bytes;
    EXPECT_EQ(base64_decode(c.standard), bytes_of(c.bytes)) << c.standard;
  }
}

}  // namespace
}  // namespace mirel
