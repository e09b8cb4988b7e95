/*
 * Tests the temporary-directory lookup through its three functions by setting the variables it
 * reads: the order in which the variables are tried, how empty and missing values are skipped, the
 * debug report for a missing directory, and folder names under code page 932.
 */
#include "runtime/temp_dir.h"

#include <gtest/gtest.h>

#include "port/code_page.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/progress.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::scoped_env;
using testing_support::scratch_dir;

TEST(TempDirTest, TheFirstVariableNamingAnExistingDirectoryWins) {
  scratch_dir dir;
  const char* vars[] = {"QLX_TEMP_DIR", "QLX_TMP_DIR", "QL_TEMP_DIR", "QL_TMP_DIR", "TEMP", "TMP"};
  for (int chosen = 0; chosen < 6; ++chosen) {
    SCOPED_TRACE(vars[chosen]);
    // Kept in a vector so that the settings of all six variables are in force together while
    // find_temp_dir runs.
    std::vector<std::unique_ptr<scoped_env>> env;
    for (int i = 0; i < 6; ++i) {
      std::optional<std::string> v;
      // Variables before the chosen one name a path that does not exist, so the lookup has to pass
      // over each of them.
      if (i < chosen) v = dir.file("missing");
      if (i == chosen) v = dir.path() + port::path_sep;  // one trailing separator is cut, then added
      env.push_back(std::make_unique<scoped_env>(vars[i], v));
    }
    EXPECT_EQ(find_temp_dir(), dir.path() + port::path_sep);
  }
  // With none of the six variables set, the lookup ends at the fallback directory.
  std::vector<std::unique_ptr<scoped_env>> none;
  for (const char* v : vars) none.push_back(std::make_unique<scoped_env>(v, std::nullopt));
  EXPECT_EQ(find_temp_dir(), port::fallback_root_dir);
}

TEST(TempDirTest, AnEmptyVariableCountsAsUnset) {
  scratch_dir dir;
  scoped_env empty("QLX_TEMP_DIR", "");
  scoped_env temp("TEMP", dir.path());
  EXPECT_EQ(temp_variable("QLX_TEMP_DIR"), std::nullopt);
  EXPECT_EQ(temp_variable("TEMP"), dir.path());
  // Only the variables between the empty QLX_TEMP_DIR and TEMP are unset, one per pass, since an
  // earlier one naming a directory would win over TEMP.
  for (const char* v : {"QLX_TMP_DIR", "QL_TEMP_DIR", "QL_TMP_DIR"}) {
    scoped_env unset(v, std::nullopt);
    EXPECT_EQ(find_temp_dir(), dir.path() + port::path_sep);
  }
}

TEST(TempDirTest, AMissingDirectoryIsReportedOnTheDebugChannel) {
  scratch_dir dir;
  // Debug output goes to p.log so that the report can be read back at the end.
  progress_defaults();
  g_progress.path = dir.file("p.log");
  g_progress.debug = 1;
  ASSERT_EQ(open_progress_file(), 0);
  scoped_env e("QLX_TEMP_DIR", dir.file("gone"));
  EXPECT_EQ(temp_dir_from_env("QLX_TEMP_DIR"), "");
  // A one-character value is too short and gives an empty text; the log expected below holds only
  // the first report, so this case writes none.
  scoped_env s("QLX_TMP_DIR", "x");
  EXPECT_EQ(temp_dir_from_env("QLX_TMP_DIR"), "");
  close_progress_stream();
  progress_defaults();
  EXPECT_EQ(testing_support::read_text_file(dir.file("p.log")),
            "Error - tmp dir '" + dir.file("gone") + "' set via env 'QLX_TEMP_DIR' does not exist\n");
}

// A folder whose name ends in a letter whose second byte is that of a backslash ("表" is
// 95 5C in code page 932) ends in no separator: it is found, with or without one more.
TEST(TempDirTest, AFolderEndingInALetterOfTwoBytesIsFound) {
  if (!testing_support::code_page_applies(932)) GTEST_SKIP() << "a letter of the code page 932";
  scratch_dir dir;
  const std::string folder = dir.file("t" + port::utf8_to_narrow("\xE8\xA1\xA8"));
  ASSERT_TRUE(port::make_directory(folder));
  for (const std::string& value : {folder, folder + port::path_sep}) {
    SCOPED_TRACE(value);
    scoped_env e("QLX_TEMP_DIR", value);
    EXPECT_EQ(temp_dir_from_env("QLX_TEMP_DIR"), folder + port::path_sep);
    EXPECT_EQ(find_temp_dir(), folder + port::path_sep);
  }
}

}  // namespace
