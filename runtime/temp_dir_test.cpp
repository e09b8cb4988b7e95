#include "runtime/temp_dir.h"

#include <gtest/gtest.h>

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
    std::vector<std::unique_ptr<scoped_env>> env;
    for (int i = 0; i < 6; ++i) {
      std::optional<std::string> v;
      if (i < chosen) v = dir.file("missing");
      if (i == chosen) v = dir.path() + port::path_sep;  // one trailing separator is cut, then added
      env.push_back(std::make_unique<scoped_env>(vars[i], v));
    }
    EXPECT_EQ(find_temp_dir(), dir.path() + port::path_sep);
  }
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
  for (const char* v : {"QLX_TMP_DIR", "QL_TEMP_DIR", "QL_TMP_DIR"}) {
    scoped_env unset(v, std::nullopt);
    EXPECT_EQ(find_temp_dir(), dir.path() + port::path_sep);
  }
}

TEST(TempDirTest, AMissingDirectoryIsReportedOnTheDebugChannel) {
  scratch_dir dir;
  progress_defaults();
  g_progress.path = dir.file("p.log");
  g_progress.debug = 1;
  ASSERT_EQ(open_progress_file(), 0);
  scoped_env e("QLX_TEMP_DIR", dir.file("gone"));
  EXPECT_EQ(temp_dir_from_env("QLX_TEMP_DIR"), "");
  scoped_env s("QLX_TMP_DIR", "x");
  EXPECT_EQ(temp_dir_from_env("QLX_TMP_DIR"), "");
  close_progress_stream();
  progress_defaults();
  EXPECT_EQ(testing_support::read_text_file(dir.file("p.log")),
            "Error - tmp dir '" + dir.file("gone") + "' set via env 'QLX_TEMP_DIR' does not exist\n");
}

}  // namespace
