/*
 * Tests texts and text lists: joining, comparing and number texts, a null text, the one-pointer
 * size, copies that own their own text, moves, and 1-based lists whose out-of-range indexes are
 * ignored or refused.
 */
#include "platform/caa/CATUnicodeString.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(CATUnicodeStringTest, TextsJoinAndCompare) {
  CATUnicodeString a("abc");
  CATUnicodeString b = a + "def";
  EXPECT_EQ(b.text(), "abcdef");
  EXPECT_TRUE(b == CATUnicodeString("abcdef"));
  b.BuildFromNum(-12);
  EXPECT_STREQ(b.c_str(), "-12");
  // A null char pointer gives the empty text.
  EXPECT_TRUE(CATUnicodeString(static_cast<const char*>(nullptr)).empty());
}

TEST(CATUnicodeStringTest, IsOneHandleThatCopiesItsText) {
  // The class must stay exactly one pointer in size, because records that carry a text depend on
  // their size and layout.
  EXPECT_EQ(sizeof(CATUnicodeString), sizeof(void*));
  CATUnicodeString a("abc");
  CATUnicodeString b = a;
  // Appending to the copy leaves the original "abc" unchanged, because a copy holds its own text.
  b.Append("d");
  EXPECT_EQ(a.text(), "abc");
  EXPECT_EQ(b.text(), "abcd");
  CATUnicodeString c = std::move(b);
  EXPECT_EQ(c.text(), "abcd");
  c = a;
  EXPECT_EQ(c.text(), "abc");
  // Assigning a default text leaves a null handle, yet c_str still gives "" through the shared
  // empty text.
  c = CATUnicodeString();
  EXPECT_TRUE(c.empty());
  EXPECT_STREQ(c.c_str(), "");
  // Appending an empty text allocates nothing, so the text stays empty.
  c.Append("");
  EXPECT_TRUE(c.empty());
}

TEST(CATUnicodeStringTest, ListsCountFromOne) {
  CATListValCATUnicodeString list;
  for (const char* s : {"a", "b", "a", "c"}) list.Append(s);
  EXPECT_EQ(list.Size(), 4);
  EXPECT_EQ(list[1].text(), "a");
  EXPECT_EQ(list[4].text(), "c");
  EXPECT_EQ(list.Locate("a"), 1);
  // Starting at 2 skips the "a" at index 1 and finds the one at index 3.
  EXPECT_EQ(list.Locate("a", 2), 3);
  EXPECT_EQ(list.Locate("z"), 0);
  list.RemovePosition(1);
  // Indexes 0 and 9 lie outside the list and remove nothing, so only the first removal counts: 4 -
  // 1 = 3.
  list.RemovePosition(0);
  list.RemovePosition(9);
  EXPECT_EQ(list.Size(), 3);
  EXPECT_EQ(list[1].text(), "b");
  // Index 0 maps past the end, so at() throws; index 4 is past the size of 3.
  EXPECT_THROW(list[0], std::out_of_range);
  EXPECT_THROW(list[4], std::out_of_range);
  list.RemoveAll();
  EXPECT_EQ(list.Size(), 0);
}

}  // namespace
