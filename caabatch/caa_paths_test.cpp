/*
 * Tests split_path, expand_env_refs and file_exists through tables of inputs and expected results.
 * The split tables pass the separator explicitly, so backslash and slash rules are both checked on
 * any platform. A second table checks, per code page, that a two-byte character ending in the
 * backslash byte does not split the path. Rows for code pages that give no lead-byte table are
 * skipped.
 */
#include "caabatch/caa_paths.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

using testing_support::scoped_env;

struct split_case {
  const char* path;
  char sep;
  int result;
  std::optional<std::string> folder;
  const char* base;
  std::optional<std::string> extension;
};

TEST(CaaPathsTest, SplitPathCutsAtTheLastSeparatorAndTheLastDotAfterIt) {
  // With '\' as separator, a '/' also ends the folder ("C:/data/part.jt"). With '/' as separator,
  // a backslash stays in the base ("a\b.jt" gives base "a\b"). ".err" gives an empty base and
  // extension "err". "Z:" ends a folder only when the separator is '\'.
  const split_case cases[] = {
      {"C:\\dir.v\\file", '\\', 0, "C:\\dir.v", "file", std::nullopt},
      {"file.3dxml", '\\', 0, std::nullopt, "file", "3dxml"},
      {"C:\\data\\part_a.rev.3dxml", '\\', 0, "C:\\data", "part_a.rev", "3dxml"},
      {"C:/data/part.jt", '\\', 0, "C:/data", "part", "jt"},
      {"C:\\data\\", '\\', 0, "C:\\data", "", std::nullopt},
      {"/data/a.b/c", '/', 0, "/data/a.b", "c", std::nullopt},
      {"a\\b.jt", '/', 0, std::nullopt, "a\\b", "jt"},
      {".err", '/', 0, std::nullopt, "", "err"},
      {"Z:part.3dxml", '\\', 0, "Z", "part", "3dxml"},  // a drive-relative name: no colon in the base
      {"z:part.3dxml", '\\', 0, "z", "part", "3dxml"},  // a drive's letter in either case
      {"Z:part.3dxml", '/', 0, std::nullopt, "Z:part", "3dxml"},
      {"", '/', -1, std::nullopt, "", std::nullopt},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE(c.path);
    path_parts parts;
    EXPECT_EQ(split_path(c.path, parts, c.sep), c.result);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.base, c.base);
    EXPECT_EQ(parts.extension, c.extension);
  }
}

// A path splits by character in its code page: the second byte of "表" (95 5C) and "能"
// (94 5C) in code page 932, or of "功" (A5 5C) in 950, is no separator.
TEST(CaaPathsTest, SplitPathReadsThePathByCharacter) {
  const struct {
    unsigned code_page;
    split_case c;
  } rows[] = {
      {932, {"Z:\\in\\\x95\x5C.3dxml", '\\', 0, "Z:\\in", "\x95\x5C", "3dxml"}},
      {932, {"\x94\x5C\x97\xCD.3dxml", '\\', 0, std::nullopt, "\x94\x5C\x97\xCD", "3dxml"}},
      {932, {"Z:\x95\x5C.3dxml", '\\', 0, "Z", "\x95\x5C", "3dxml"}},
      {932, {"in\x95\x5C\\part", '\\', 0, "in\x95\x5C", "part", std::nullopt}},
      {950, {"\xA5\x5C.3dxml", '\\', 0, std::nullopt, "\xA5\x5C", "3dxml"}},
  };
  for (const auto& r : rows) {
    // Without a lead-byte table for this code page, the row cannot be checked and is skipped.
    const std::optional<port::lead_bytes> lead = testing_support::lead_bytes_for_row(r.code_page);
    if (!lead) continue;
    SCOPED_TRACE(r.c.path);
    path_parts parts;
    EXPECT_EQ(split_path(r.c.path, parts, r.c.sep, *lead), r.c.result);
    EXPECT_EQ(parts.folder, r.c.folder);
    EXPECT_EQ(parts.base, r.c.base);
    EXPECT_EQ(parts.extension, r.c.extension);
  }
}

TEST(CaaPathsTest, ExpandEnvRefsReplacesEveryReference) {
  scoped_env work("QL_CAA_WORK", "D:\\w");
  scoped_env unset("QL_CAA_UNSET", std::nullopt);
  // "a%b" loses everything after the unclosed '%', leaving "a". A set variable is expanded at each
  // reference, so "%QL_CAA_WORK%\%QL_CAA_WORK%" expands twice.
  const std::pair<const char*, const char*> cases[] = {
      {"%QL_CAA_WORK%\\a.3dxml", "D:\\w\\a.3dxml"},
      {"%QL_CAA_WORK%\\%QL_CAA_WORK%", "D:\\w\\D:\\w"},
      {"%QL_CAA_UNSET%\\a", "%QL_CAA_UNSET%\\a"},
      {"a%b", "a"},
      {"100%%x", "100%%x"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(expand_env_refs(in), want) << in;
  // The 300 characters before the reference check that a long text before it does not stop the
  // expansion.
  const std::string long_text(300, 'x');
  EXPECT_EQ(expand_env_refs(long_text + "%QL_CAA_WORK%"), long_text + "D:\\w");
}

TEST(CaaPathsTest, FileExistsForFilesAndFolders) {
  testing_support::scratch_dir dir;
  testing_support::write_file(dir.file("a"), "x");
  EXPECT_EQ(file_exists(dir.file("a")), 1);
  // A folder counts as existing, as a file does.
  EXPECT_EQ(file_exists(dir.path()), 1);
  EXPECT_EQ(file_exists(dir.file("b")), 0);
}

}  // namespace
