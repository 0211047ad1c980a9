/*
 * Checks that errno_error_text gives a readable message followed by a hexadecimal code in
 * parentheses for each errno, with both parts matched exactly.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "common/os_error.h"

namespace mirel {
namespace {

TEST(OsErrorText, ErrnoMapsToTheCodesThePageKnows) {
  EXPECT_EQ(errno_error_text(EACCES), "Permission denied (0x80070005)");
  EXPECT_EQ(errno_error_text(ENOENT), "No such file or directory (0x80070490)");
  EXPECT_EQ(errno_error_text(EBUSY), "Device or resource busy (0x8889000A)");
  EXPECT_EQ(errno_error_text(ECONNREFUSED), "Connection refused (0x8004016F)");
}

}  // namespace
}  // namespace mirel
