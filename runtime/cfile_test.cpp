/*
 * Tests configuration-file handling: splitting single lines from a table of cases, reading a file
 * in 511-character pieces, resolving a directory to its code file, and falling back from a missing
 * path to QL_CFILE, the current directory and HOME. Scratch directories hold the files, and
 * `scoped_env` sets or unsets variables for one block.
 */
#include "runtime/cfile.h"

#include <gtest/gtest.h>

#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

// A raw piece and the arguments it must give.
struct line_case {
  const char* piece;
  std::vector<std::string> args;
};

TEST(CfileTest, EachLineGivesItsFirstWordAndTheRest) {
  // These cover a path with inner blanks, comments (indented ones too), blank lines, a tab that
  // does not separate, runs of blanks, and a '*' after the first word, which is not a comment.
  const line_case cases[] = {
      {"progress_file C:\\my dir\\run.log\n", {"progress_file", "C:\\my dir\\run.log"}},
      {"* a remark\n", {}},
      {"   * indented remark\n", {}},
      {"  skip_me  \n", {"skip_me"}},
      {"\n", {}},
      {"     \n", {}},
      {"a\tb c\n", {"a\tb", "c"}},
      {"word    rest  with  blanks   \n", {"word", "rest  with  blanks"}},
      {"units *inches\r\n", {"units", "*inches"}},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.piece);
    std::vector<std::string> args;
    cfile_line_args(c.piece, args);
    EXPECT_EQ(args, c.args);
  }
}

TEST(CfileTest, ReadsTheFileInPiecesOf511Characters) {
  scratch_dir dir;
  const std::string path = dir.file("ql_cfile.YA");
  // The first 511 characters are "first " and the 505 'x's, so that piece gives two arguments; the
  // rest of the line, "second rest", is split as a line of its own.
  std::string long_line = "first " + std::string(505, 'x') + "second rest\n";  // 600 characters
  // The comment and the empty line give nothing; CR is dropped from "confirm 3".
  write_file(path, "* comment\n\nconfirm 3\r\n" + long_line);
  std::optional<std::string> given = path;
  std::vector<std::string> args;
  ASSERT_EQ(read_cfile_args(given, "YA", args), 0);
  EXPECT_EQ(given, path);
  EXPECT_EQ(args, (std::vector<std::string>{"confirm", "3", "first", std::string(505, 'x'), "second", "rest"}));
}

TEST(CfileTest, ADirectoryWithTrailingBlanksAndSeparatorFindsItsCodeFile) {
  scratch_dir dir;
  write_file(dir.file("ql_cfile.YA"), "viewer\n");
  write_file(dir.file("ql_cfile.Y5"), "other\n");
  // Trailing blanks and the separator are stripped before the directory is resolved, and each code
  // picks its own file.
  EXPECT_EQ(find_cfile(dir.path() + port::path_sep + "  ", "YA"), dir.file("ql_cfile.YA"));
  EXPECT_EQ(find_cfile(dir.path(), "Y5"), dir.file("ql_cfile.Y5"));
  EXPECT_EQ(find_cfile(dir.file("missing"), "YA"), std::nullopt);
  EXPECT_EQ(find_cfile(std::nullopt, "YA"), std::nullopt);
}

TEST(CfileTest, LookupFallsBackToQlCfileThenTheCurrentDirectoryThenHome) {
  scratch_dir a, home;
  write_file(a.file("ql_cfile.YA"), "from_env\n");
  write_file(home.file("ql_cfile.YA"), "from_home\n");
  scoped_env h("HOME", home.path());
  {
    scoped_env q("QL_CFILE", a.path());
    // The given path is missing, so QL_CFILE's directory is used, and `given` is updated to the
    // file found.
    std::optional<std::string> given = a.file("missing");
    std::vector<std::string> args;
    read_cfile_args(given, "YA", args);
    EXPECT_EQ(args, std::vector<std::string>{"from_env"});
    EXPECT_EQ(given, a.file("ql_cfile.YA"));
  }
  {
    scoped_env q("QL_CFILE", std::nullopt);
    std::optional<std::string> given;
    std::vector<std::string> args;
    // With QL_CFILE unset and no file in the current directory, HOME's file is read.
    read_cfile_args(given, "YA", args);  // the test's working directory holds no configuration file
    EXPECT_EQ(args, std::vector<std::string>{"from_home"});
  }
  {
    scoped_env q("QL_CFILE", std::nullopt);
    scoped_env n("HOME", std::nullopt);
    // When nothing is found, the result is still 0, `args` is emptied and `given` becomes nothing.
    std::optional<std::string> given = std::string("x");
    std::vector<std::string> args{"stale"};
    EXPECT_EQ(read_cfile_args(given, "YA", args), 0);
    EXPECT_TRUE(args.empty());
    EXPECT_EQ(given, std::nullopt);
  }
}

}  // namespace
