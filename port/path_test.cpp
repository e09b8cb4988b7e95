#include "port/path.h"

#include <gtest/gtest.h>

namespace {

struct path_case {
  const char* path;
  char sep;
  const char* dir;
  const char* base;
};

TEST(PathTest, DirAndBaseNameSplitAtTheLastSeparatorOfThePlatform) {
  const path_case cases[] = {
      {"C:\\dir\\file.jt", '\\', "C:\\dir", "file.jt"},
      {"C:\\dir/sub\\file.jt", '\\', "C:\\dir/sub", "file.jt"},
      {"C:\\dir\\sub/file.jt", '\\', "C:\\dir\\sub", "file.jt"},  // '/' separates on Windows too
      {"/a/b\\c", '/', "/a", "b\\c"},                               // a backslash is a file-name byte on POSIX
      {"file.jt", '/', "", "file.jt"},
      {"/file.jt", '/', "", "file.jt"},
      {"dir/", '/', "dir", ""},
  };
  for (const path_case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(port::dir_name(c.path, c.sep), c.dir);
    EXPECT_EQ(port::base_name(c.path, c.sep), c.base);
  }
}

TEST(PathTest, JoinAddsOneSeparatorOnlyWhereNeeded) {
  EXPECT_EQ(port::join_path("C:\\inst", "bin", '\\'), "C:\\inst\\bin");
  EXPECT_EQ(port::join_path("C:\\inst\\", "bin", '\\'), "C:\\inst\\bin");
  EXPECT_EQ(port::join_path("/opt/ql", "bin", '/'), "/opt/ql/bin");
  EXPECT_EQ(port::join_path("/opt/ql/", "bin", '/'), "/opt/ql/bin");
  EXPECT_EQ(port::join_path("", "bin", '/'), "bin");
}

}  // namespace
