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
      {"Z:a.3dxml", '\\', "", "a.3dxml"},                         // a drive-relative name is no stream name
      {"z:a.3dxml", '\\', "", "a.3dxml"},                         // a drive's letter in either case
      {"1:a.3dxml", '\\', "", "1:a.3dxml"},                       // a digit is no drive
      {"Z:out\\a.3dxml", '\\', "Z:out", "a.3dxml"},
      {"Z:a.3dxml", '/', "", "Z:a.3dxml"},                          // on POSIX a colon is a file-name byte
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

TEST(PathTest, WindowsRulesTellNamesApartAsTheFileSystemDoes) {
  using port::name_rules;
  const struct {
    const char* a;
    const char* b;
    bool windows;  // one name under Windows rules; under exact rules only equal texts are
  } cases[] = {
      {"out\\r.jt", "out\\r.jt", true},
      {"out\\r.jt", "out\\R.JT", true},
      {"out\\r.jt", "out\\r.jt.", true},
      {"out\\r.jt", "out\\r.jt ", true},
      {"out\\r.jt", "out\\r.jt . .", true},
      {"out\\r.jt", "out/r.jt", true},
      {"OUT. \\r.jt", "out\\r.jt", true},           // every name of the path resolves
      {"caf\xe9.jt", "CAF\xc9.JT", true},              // letters of the code page fold too
      {"\x9a\x9c\x9e\xff.jt", "\x8a\x8c\x8e\x9f.jt", true},
      {"out\\..\\r.jt", "out\\..\\r.jt", true},    // ".." is no name with trailing dots
      {"out\\r.jt", "out\\r.jtx", false},
      {"out\\r.jt", "out\\ r.jt", false},            // leading blanks count
      {"out\\..\\r.jt", "out\\\\r.jt", false},
      {"\xf7.jt", "\xd7.jt", false},                   // division and multiplication signs are no letters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_EQ(port::same_name(c.a, c.b, name_rules::windows), c.windows);
    EXPECT_EQ(port::same_name(c.a, c.b, name_rules::exact), std::string(c.a) == c.b);
  }
  EXPECT_EQ(port::resolved_name("C:\\inst. \\bin\\GCO_3DEXR2024x.cmd. ", name_rules::windows),
            "C:\\inst\\bin\\GCO_3DEXR2024x.cmd");
  EXPECT_EQ(port::resolved_name("..\\.\\a..", name_rules::windows), "..\\.\\a");
  EXPECT_EQ(port::resolved_name("a.cmd. ", name_rules::exact), "a.cmd. ");
}

TEST(PathTest, ReservedNamesAreDevicesInAnyFolderWithAnyExtension) {
  using port::name_rules;
  for (const char* name : {"NUL", "nul", "NuL.jt", "out\\aux.3dxml", "C:\\x/CON", "prn.", "AUX ", "nul .jt", "COM1",
                           "com9.txt", "LPT1", "lpt5.log", "out\\NUL:", "x\\nul.tar.gz"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(port::is_device_name(name, name_rules::windows));
    EXPECT_FALSE(port::is_device_name(name, name_rules::exact));
  }
  for (const char* name : {"NULL", "nul\\x.jt", "COM0", "COM10", "LPT", "CONSOLE.jt", "xnul", " nul", "auxiliary", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(port::is_device_name(name, name_rules::windows));
  }
}

}  // namespace
