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
      {in, "", false},
      {"", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_file_name(c.a, c.b), c.same) << c.a << " | " << c.b;
}

TEST(CaaWordsTest, TheFirstCollisionOfTheRunsFilesIsNamed) {
  scratch_dir dir;
  const std::string in = dir.file("model.3dxml"), out = dir.file("out.jt"), log = dir.file("model.err");
  const std::string progress = dir.file("p.log"), default_progress = dir.file("model.log");
  write_file(in, "x");
  write_file(log, "log");
  const struct {
    run_files files;
    std::string line;
    bool progress_collides;
  } cases[] = {
      {{in, out, progress, default_progress, log}, "", false},
      {{in, out, "", default_progress, log}, "", false},
      {{in, in, progress, default_progress, log}, "  Output File is the Input File : " + in, false},
      {{in, out, in, default_progress, log}, "  Progress File is the Input File : " + in, true},
      {{in, out, out, default_progress, log}, "  Progress File is the Output File : " + out, true},
      {{in, default_progress, "", default_progress, log},
       "  Output File is the Progress File : " + default_progress, false},
      // A progress file given takes the default's place.
      {{in, default_progress, progress, default_progress, log}, "", false},
      {{in, log, progress, default_progress, log}, "  Output File is the Log File : " + log, false},
      {{in, out, log, default_progress, log}, "  Progress File is the Log File : " + log, true},
      {{in, out, progress, "", ""}, "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_file_collision(c.files), c.line) << c.files.output << " | " << c.files.progress;
    EXPECT_EQ(progress_collides(c.files), c.progress_collides) << c.files.output << " | " << c.files.progress;
  }
}

}  // namespace
