/*
 * Checks caa_read_cfile_args against a table of file contents, against folders named in several
 * forms, and against names that find no file. Each table case rewrites the same ql_cfile.Ei and
 * starts from an argument list with extra words after the program name. This shows that only the
 * program name is kept, the file's lines follow it, and `path` still names the file.
 */
#include "caabatch/caa_cfile.h"

#include <gtest/gtest.h>

#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

using words = std::vector<std::string>;

struct cfile_case {
  const char* name;
  std::string content;
  words want;
};

TEST(CaaCfileTest, EveryArgumentLineIsOneWord) {
  // QL_CAA_WORK is given a value and QL_CAA_UNSET is left without one, for the expansion cases
  // below.
  scoped_env work("QL_CAA_WORK", "D:\\w");
  scoped_env unset("QL_CAA_UNSET", std::nullopt);
  // With 600 characters, the reader gives one piece of 511 and one of 89, which appear as two
  // arguments.
  const std::string long_line(600, 'a');
  const cfile_case cases[] = {
      {"type2 header, comments", "TYPE2\n-i\nC:\\in\\a.3dxml\n# comment\n-o\nC:\\out\\a.jt\n",
       {"caaexport", "-i", "C:\\in\\a.3dxml", "-o", "C:\\out\\a.jt"}},
      {"no type2 header", "-i\nC:\\in\\a.3dxml\n-o\nC:\\out\\a.jt\n",
       {"caaexport", "-i", "C:\\in\\a.3dxml", "-o", "C:\\out\\a.jt"}},
      {"lower-case header", "type2\n-i\n", {"caaexport", "-i"}},
      {"type2 further down is an argument", "-i\nTYPE2\n", {"caaexport", "-i", "TYPE2"}},
      {"blanks around, inner blanks kept", "   -o\nC:\\my files\\a.jt   \n", {"caaexport", "-o", "C:\\my files\\a.jt"}},
      {"star comments, blank lines", "* c\n\n   \n  # c\nx\n", {"caaexport", "x"}},
      {"a tab is part of the argument", "\tx\t\n", {"caaexport", "\tx\t"}},
      {"CR LF lines", "TYPE2\r\n-i\r\na b\r\n", {"caaexport", "-i", "a b"}},
      {"one reference expanded", "%QL_CAA_WORK%\\a.3dxml\n%QL_CAA_WORK%\\%QL_CAA_WORK%\n",
       {"caaexport", "D:\\w\\a.3dxml", "D:\\w\\%QL_CAA_WORK%"}},
      {"unset variable stays", "%QL_CAA_UNSET%\\a\n", {"caaexport", "%QL_CAA_UNSET%\\a"}},
      {"long line in pieces of 511", long_line + "\n", {"caaexport", long_line.substr(0, 511), long_line.substr(511)}},
      {"no final line feed", "-i\nlast", {"caaexport", "-i", "last"}},
      {"empty file", "", {"caaexport"}},
  };
  scratch_dir dir;
  for (const cfile_case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("ql_cfile.Ei"), c.content);
    std::optional<std::string> path = dir.file("ql_cfile.Ei");
    // "ql_cfile", the path and "dropped" must all disappear, leaving only "caaexport" in front of
    // the file's words.
    words args{"caaexport", "ql_cfile", dir.file("ql_cfile.Ei"), "dropped"};
    EXPECT_EQ(caa_read_cfile_args(path, caaexport_cfile_code, args), 0);
    EXPECT_EQ(args, c.want);
    // A path that names the file itself comes back unchanged.
    EXPECT_EQ(path, dir.file("ql_cfile.Ei"));
  }
}

TEST(CaaCfileTest, AFolderIsSearchedForTheProgramsFile) {
  scratch_dir dir;
  write_file(dir.file("ql_cfile.Ei"), "-i\na\n");
  const std::string sep(1, port::path_sep);
  // The folder is given bare, with one trailing separator, with a separator and blanks, and with
  // blanks only. Each form must reach the same ql_cfile.Ei.
  for (const std::string& given : {dir.path(), dir.path() + sep, dir.path() + sep + "  ", dir.path() + "   "}) {
    SCOPED_TRACE(given);
    std::optional<std::string> path = given;
    words args{"caaexport"};
    EXPECT_EQ(caa_read_cfile_args(path, "Ei", args), 0);
    EXPECT_EQ(args, (words{"caaexport", "-i", "a"}));
    EXPECT_EQ(path, dir.file("ql_cfile.Ei"));
  }
}

TEST(CaaCfileTest, NoFileGivesAnEmptyList) {
  scratch_dir dir;
  // The third name is a folder that exists but holds no ql_cfile.Ei, so it must fail like the
  // missing file.
  const std::optional<std::string> givens[] = {std::nullopt, dir.file("missing"), dir.path() /* no ql_cfile.Ei */};
  for (const std::optional<std::string>& given : givens) {
    std::optional<std::string> path = given;
    words args{"caaexport", "ql_cfile"};
    EXPECT_EQ(caa_read_cfile_args(path, "Ei", args), 0);
    EXPECT_TRUE(args.empty());
    // A failed search also clears the caller's path, not only the list.
    EXPECT_FALSE(path);
  }
}

}  // namespace
