#include <gtest/gtest.h>

#include <cerrno>

#include "common/os_error.h"

namespace mirel {
namespace {

TEST(OsErrorText, MessageThenCodeInUpperCaseHex) {
  struct Case {
    const char* message;
    std::uint32_t code;
    const char* text;
  };
  for (const Case& c : {Case{"Connection refused", 0x80040206, "Connection refused (0x80040206)"},
                        Case{"Element not found.\r\n \t", 0x80070490, "Element not found. (0x80070490)"},
                        Case{"", 0x8889000A, "0x8889000A"}, Case{" \n", 0x5, "0x00000005"}})
    EXPECT_EQ(os_error_text(c.message, c.code), c.text);
}

TEST(OsErrorText, ErrnoMapsToTheCodesThePageKnows) {
  EXPECT_EQ(errno_error_text(EACCES), "Permission denied (0x80070005)");
  EXPECT_EQ(errno_error_text(ENOENT), "No such file or directory (0x80070490)");
  EXPECT_EQ(errno_error_text(EBUSY), "Device or resource busy (0x8889000A)");
  EXPECT_EQ(errno_error_text(ECONNREFUSED), "Connection refused (0x8004016F)");
}

}  // namespace
}  // namespace mirel
