/*
 * Table and example checks of the byte-wise text helpers, including their results on empty texts
 * and on bytes of 128 or more.
 */
#include "runtime/text_utils.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtilsTest, LowerAndStrip) {
  std::string s = "AbC-Z\xc9";
  to_lower_ascii(s);
  EXPECT_EQ(s, "abc-z\xc9");
  std::string t = "a\tb\x01" "c\xe9" "d\x7f";
  strip_control_chars(t);
  // Tab, 0x01 and 0xE9 go; DEL (0x7F) stays, being below 128.
  EXPECT_EQ(t, "abcd\x7f");
}

TEST(TextUtilsTest, ReplaceExtensionCutsAtTheLastDotAnywhere) {
  struct c { const char* path; const char* ext; int result; const char* out; };
  const c cases[] = {
      {"C:\\tmp\\part.lxf", "gco", 1, "C:\\tmp\\part.gco"},
      {"C:\\dir.old\\part", "gco", 1, "C:\\dir.gco"},
      {"part", "jt.gco", 1, "part.jt.gco"},
      {"D:\\out\\P1.gco", "bat", 1, "D:\\out\\P1.bat"},
      {"", "gco", 0, ""},
      {"a.b", "", 0, "a.b"},
  };
  // Each case also checks that a call returning 0 leaves the path unchanged.
  for (const c& k : cases) {
    std::string p = k.path;
    EXPECT_EQ(replace_extension(p, k.ext), k.result) << k.path;
    EXPECT_EQ(p, k.out);
  }
}

TEST(TextUtilsTest, EqualNocaseAndContains) {
  EXPECT_EQ(equal_nocase("LXF", "lxf"), 1);
  EXPECT_EQ(equal_nocase("a", "ab"), 0);
  // The two bytes lie outside ASCII, so they are not folded together.
  EXPECT_EQ(equal_nocase("\xc9", "\xe9"), 0);
  EXPECT_EQ(contains_text("name=\"x\" value=\"y\"", "value="), 1);
  EXPECT_EQ(contains_text("", ""), 0);
  EXPECT_EQ(contains_text("a", ""), 1);
  EXPECT_EQ(contains_text("ab", "abc"), 0);
}

}  // namespace
