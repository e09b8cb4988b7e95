#include "port/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "port/path.h"

#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scratch_dir;
using testing_support::write_file;

TEST(FilesTest, CopyReplacesTheTargetByteForByteWhateverTheNames) {
  scratch_dir dir;
  std::string bytes("a\r\nb\0c\xff\n", 8);
  const std::string from = dir.file("tem plate & 100%.jt");
  const std::string to = dir.file("out put;&.jt");
  write_file(from, bytes);
  write_file(to, "old content that is longer than the template");
  ASSERT_TRUE(port::copy_file(from, to));
  EXPECT_EQ(read_file(to), bytes);
}

TEST(FilesTest, CopyOfAMissingFileFailsAndLeavesNoTarget) {
  scratch_dir dir;
  EXPECT_FALSE(port::copy_file(dir.file("missing"), dir.file("target")));
  EXPECT_FALSE(port::path_exists(dir.file("target")));
}

TEST(FilesTest, ACopyOntoItselfFailsAndLeavesTheFileAsItWas) {
  scratch_dir dir;
  const std::string bytes = "template bytes";
  const std::string from = dir.file("template.jt");
  write_file(from, bytes);
  std::filesystem::create_hard_link(from, dir.file("link.jt"));
  const std::string sep(1, port::path_sep);
  std::vector<std::string> spellings = {
      from,                                                // the same path
      dir.path() + sep + "." + sep + "template.jt",        // through "."
      dir.path() + sep + sep + "template.jt",              // a doubled separator
      dir.file("sub") + sep + ".." + sep + "template.jt",  // through ".."
      dir.file("link.jt"),                                 // a hard link
  };
  if (port::path_sep == '\\') {
    spellings.push_back(dir.path() + "/template.jt");  // the other separator
    spellings.push_back(dir.file("TEMPLATE.JT"));      // names compare without case
  }
  ASSERT_TRUE(port::make_directory(dir.file("sub")));
  for (const std::string& to : spellings) {
    EXPECT_TRUE(port::same_file(from, to)) << to;
    EXPECT_FALSE(port::copy_file(from, to)) << to;
    EXPECT_EQ(read_file(from), bytes) << to;
    EXPECT_EQ(read_file(to), bytes) << to;
  }
  write_file(dir.file("other.jt"), bytes);
  EXPECT_FALSE(port::same_file(from, dir.file("other.jt")));
  EXPECT_FALSE(port::same_file(from, dir.file("missing.jt")));
  EXPECT_TRUE(port::copy_file(from, dir.file("other.jt")));
}

TEST(FilesTest, OnlyARegularFileIsReadable) {
  scratch_dir dir;
  write_file(dir.file("f"), "x");
  EXPECT_TRUE(port::is_readable_file(dir.file("f")));
  EXPECT_FALSE(port::is_readable_file(dir.path()));
  EXPECT_FALSE(port::is_readable_file(dir.file("missing")));
  EXPECT_TRUE(port::is_directory(dir.path()));
  EXPECT_FALSE(port::is_directory(dir.file("f")));
}

TEST(FilesTest, RenameReplacesAnExistingFile) {
  scratch_dir dir;
  write_file(dir.file("a"), "new");
  write_file(dir.file("b"), "old");
  ASSERT_TRUE(port::rename_file(dir.file("a"), dir.file("b")));
  EXPECT_EQ(read_file(dir.file("b")), "new");
  EXPECT_FALSE(port::path_exists(dir.file("a")));
}

}  // namespace
