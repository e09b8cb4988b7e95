/*
 * Checks that one extended-length prefix is stripped, only once when doubled, and that plain or
 * shorter paths stay unchanged.
 */
#include "caabatch/caa_words.h"

#include <gtest/gtest.h>

namespace {

TEST(CaaWordsTest, TheLongPathPrefixIsRemovedOnce) {
  EXPECT_EQ(without_long_path_prefix("\\\\?\\C:\\out.jt"), "C:\\out.jt");
  EXPECT_EQ(without_long_path_prefix("\\\\?\\\\\\?\\x"), "\\\\?\\x");
  EXPECT_EQ(without_long_path_prefix("out.jt"), "out.jt");
  EXPECT_EQ(without_long_path_prefix("\\\\?"), "\\\\?");
}

}  // namespace
