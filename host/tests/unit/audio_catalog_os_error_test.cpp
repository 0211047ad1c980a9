/*
 * Checks os_error_text: the message with trailing spaces, tabs and line breaks removed, then the
 * code as eight upper-case hex digits in parentheses; a blank message leaves the bare code.
 */
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace mirel
