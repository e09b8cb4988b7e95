#include "caabatch/caa_words.h"

#include <gtest/gtest.h>

#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::scratch_dir;
using testing_support::write_file;

TEST(CaaWordsTest, TheLongPathPrefixIsRemovedOnce) {
  EXPECT_EQ(without_long_path_prefix("\\\\?\\C:\\out.jt"), "C:\\out.jt");
  EXPECT_EQ(without_long_path_prefix("\\\\?\\\\\\?\\x"), "\\\\?\\x");
  EXPECT_EQ(without_long_path_prefix("out.jt"), "out.jt");
  EXPECT_EQ(without_long_path_prefix("\\\\?"), "\\\\?");
}

TEST(CaaWordsTest, OneFileUnderTwoNames) {
  scratch_dir dir;
  const std::string sep = port::path_sep_text;
  const std::string in = dir.file("model.3dxml");
  write_file(in, "x");
  const std::string other_spelling = dir.path() + sep + "." + sep + "model.3dxml";
  const bool windows = port::platform_name_rules == port::name_rules::windows;
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {in, in, true},
      {in, other_spelling, true},
      {in, "\\\\?\\" + in, true},
      {"\\\\?\\" + other_spelling, in, true},
      {in, dir.file("out.jt"), false},
      // Neither exists yet: the same name in the same folder.
      {dir.file("out.jt"), dir.path() + sep + "." + sep + "out.jt", true},
      {dir.file("out.jt"), dir.file("out2.jt"), false},
      {dir.file("out.jt"), dir.file("nowhere") + sep + "out.jt", false},
      // Windows tells names apart without case and without trailing dots and blanks.
      {dir.file("r.jt"), dir.file("R.JT"), windows},
      {dir.file("r.jt"), dir.file("r.jt."), windows},
      {"\\\\?\\" + dir.file("r.jt"), dir.file("r.jt "), windows},
      {in, "", false},
      {"", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_file_name(c.a, c.b), c.same) << c.a << " | " << c.b;
}

}  // namespace
