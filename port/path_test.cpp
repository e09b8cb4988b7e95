#include "port/path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/test_support.h"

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
      {"OUT.\\r.jt", "out\\r.jt", true},            // a folder's name loses one trailing dot
      {"OUT. \\r.jt", "out\\r.jt", false},          // but keeps its blanks
      {"out \\r.jt", "out\\r.jt", false},
      {"out..\\r.jt", "out\\r.jt", false},
      {"out\\..\\r.jt", "out\\..\\r.jt", true},    // ".." is no name with trailing dots
      {"out\\r.jt", "out\\r.jtx", false},
      {"out\\r.jt", "out\\ r.jt", false},            // leading blanks count
      {"out\\..\\r.jt", "out\\\\r.jt", false},
      // ASCII letters fold from 'a' to 'z'; the bytes beside them do not.
      {"out\\az", "OUT\\AZ", true},
      {"out\\z_unfinished", "out\\Z_unfinished", true},
      {"out\\@[", "out\\`{", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_EQ(port::same_name(c.a, c.b, name_rules::windows), c.windows);
    EXPECT_EQ(port::same_name(c.a, c.b, name_rules::exact), std::string(c.a) == c.b);
  }
  EXPECT_EQ(port::resolved_name("C:\\inst. \\bin.\\GCO_3DEXR2024x.cmd. ", name_rules::windows),
            "C:\\inst. \\bin\\GCO_3DEXR2024x.cmd");
  EXPECT_EQ(port::resolved_name("..\\.\\a..", name_rules::windows), "..\\.\\a");
  EXPECT_EQ(port::resolved_name("a.cmd. ", name_rules::exact), "a.cmd. ");
}

// Names whose letters have a second byte that is a separator ('\\' 0x5C), a bar ('|' 0x7C)
// or an ASCII letter in their code page: a name splits, joins and ends only where a
// character begins. On POSIX every row is read with its code page's lead bytes; under
// Windows the rows of the code page the test runs under, with the system's own.
TEST(PathTest, ANameIsReadByCharacterInItsCodePage) {
  const struct {
    unsigned code_page;
    const char* what;
    std::string path;
    std::string dir, base;  // dir_name and base_name
    bool ends_in_separator;
  } rows[] = {
      {932, "表 (95 5C)", "in\\\x95\x5C.3dxml", "in", "\x95\x5C.3dxml", false},
      {932, "能力 (94 5C 97 CD)", "\x94\x5C\x97\xCD.jt", "", "\x94\x5C\x97\xCD.jt", false},
      {932, "a folder ending in 表", "Z:\\t\x95\x5C", "Z:", "t\x95\x5C", false},
      {932, "a folder ending in 表 and a separator", "Z:\\t\x95\x5C\\", "Z:\\t\x95\x5C", "", true},
      {932, "表ソ (95 5C 83 5C)", "out\\\x95\x5C\x83\x5C.jt", "out", "\x95\x5C\x83\x5C.jt", false},
      {932, "an installation folder ending in 表", "inst\x95\x5C", "", "inst\x95\x5C", false},
      {932, "ポ (83 7C)", "out\\\x83\x7C.jt", "out", "\x83\x7C.jt", false},
      {932, "ア (83 41)", "out/\x83\x41", "out", "\x83\x41", false},
      {932, "a drive-relative name ending in 表", "Z:\x95\x5C", "", "\x95\x5C", false},
      {932, "a lead byte takes the backslash after it", "a\x83\\b", "", "a\x83\\b", false},
      {932, "a lead byte cut by the end", "out\\a\x83", "out", "a\x83", false},
      // The last lead byte of a range begins a character as the first does.
      {932, "歃 (9F 5C), the first range's last lead byte", "out\\\x9F\x5C.jt", "out", "\x9F\x5C.jt", false},
      {932, "E0 5C, the second range's first lead byte", "out\\\xE0\x5C.jt", "out", "\xE0\x5C.jt", false},
      {932, "FC 5C, the second range's last lead byte", "out\\\xFC\x5C.jt", "out", "\xFC\x5C.jt", false},
      {936, "乗 (81 5C)", "out\\\x81\x5C.jt", "out", "\x81\x5C.jt", false},
      {936, "亅 (81 7C)", "out\\\x81\x7C", "out", "\x81\x7C", false},
      {936, "FE 5C, the last lead byte", "out\\\xFE\x5C.jt", "out", "\xFE\x5C.jt", false},
      {950, "功 (A5 5C)", "in\\\xA5\x5C.3dxml", "in", "\xA5\x5C.3dxml", false},
      {950, "FE 5C, the last lead byte", "out\\\xFE\x5C.jt", "out", "\xFE\x5C.jt", false},
      {950, "四 (A5 7C) before a separator", "\xA5\x7C\\", "\xA5\x7C", "", true},
      {949, "갂 (81 41)", "out\\\x81\x41.jt", "out", "\x81\x41.jt", false},
      {949, "FE 5C, the last lead byte", "out\\\xFE\x5C.jt", "out", "\xFE\x5C.jt", false},
      {1252, "0x5C after a letter of 128 or more", "x\xE9\\y.jt", "x\xE9", "y.jt", false},
      {1251, "0x5C after я (FF)", "\xFF\\", "\xFF", "", true},
  };
  for (const auto& r : rows) {
    const std::optional<port::lead_bytes> lead = testing_support::lead_bytes_for_row(r.code_page);
    if (!lead) continue;
    SCOPED_TRACE(std::to_string(r.code_page) + " " + r.what);
    EXPECT_EQ(port::dir_name(r.path, '\\', *lead), r.dir);
    EXPECT_EQ(port::base_name(r.path, '\\', *lead), r.base);
    EXPECT_EQ(port::ends_in_separator(r.path, '\\', *lead), r.ends_in_separator);
    const std::string trimmed = r.ends_in_separator ? r.path.substr(0, r.path.size() - 1) : r.path;
    EXPECT_EQ(port::without_trailing_separator(r.path, '\\', *lead), trimmed);
    EXPECT_EQ(port::join_path(r.path, "bin", '\\', *lead), r.path + (r.ends_in_separator ? "" : "\\") + "bin");
  }
}

// Letter case by the system's own comparison of the letters, never by a table of one code
// page: letters whose second byte is an ASCII letter are no ASCII letters, and a byte of
// 128 or more is a letter of its own code page. The rows that pair two letters by the
// system's table run under Windows only; on POSIX, which keeps none, the others.
TEST(PathTest, LetterCaseIsTheSystemsOwnInEachCodePage) {
  using port::name_rules;
  const struct {
    unsigned code_page;
    const char* what;
    std::string a, b;
    bool same;
    bool by_system_table;  // the letters pair by the system's table of letter case
  } rows[] = {
      {932, "ア (83 41) and ヂ (83 61)", "\x83\x41.jt", "\x83\x61.jt", false, false},
      {932, "Ы (84 5C) and ы (84 8D)", "\x84\x5C.jt", "\x84\x8D.jt", true, true},
      {932, "Л (84 4C) and л (84 7C)", "\x84\x4C.jt", "\x84\x7C.jt", true, true},
      {932, "Ａ (82 60) and ａ (82 81)", "\x82\x60.jt", "\x82\x81.jt", true, true},
      {936, "丄 (81 41) and 乤 (81 61)", "\x81\x41.jt", "\x81\x61.jt", false, false},
      {949, "똠 (8C 63) and 똂 (8C 43)", "\x8C\x63.jt", "\x8C\x43.jt", false, false},
      {950, "乙 (A4 41) and 兀 (A4 61)", "\xA4\x41.jt", "\xA4\x61.jt", false, false},
      {1251, "я (FF) and џ (9F)", "\xFF.log", "\x9F.log", false, false},
      {1251, "ё (B8) and Ё (A8)", "\xB8.log", "\xA8.log", true, true},
      {1253, "ό (FC) and ά (DC)", "\xFC.log", "\xDC.log", false, false},
      {1253, "ά (DC) and Ά (A2)", "\xDC.log", "\xA2.log", true, true},
      {1250, "ł (B3) and Ł (A3)", "\xB3.log", "\xA3.log", true, true},
      {1252, "é and É", "caf\xE9.jt", "CAF\xC9.JT", true, true},
      {1252, "š œ ž ÿ and Š Œ Ž Ÿ", "\x9A\x9C\x9E\xFF.jt", "\x8A\x8C\x8E\x9F.jt", true, true},
      {1252, "÷ and ×, no letters", "\xF7.jt", "\xD7.jt", false, false},
  };
  const bool windows = port::platform_name_rules == name_rules::windows;
  for (const auto& r : rows) {
    const std::optional<port::lead_bytes> lead = testing_support::lead_bytes_for_row(r.code_page);
    if (!lead || (r.by_system_table && !windows)) continue;
    SCOPED_TRACE(std::to_string(r.code_page) + " " + r.what);
    EXPECT_EQ(port::same_name("out\\" + r.a, "OUT/" + r.b, name_rules::windows, *lead), r.same);
    EXPECT_EQ(port::same_full_name("Z:\\" + r.a, "z:\\" + r.b, name_rules::windows, *lead), r.same);
    EXPECT_EQ(port::same_text_ignoring_case(r.b, r.a, *lead), r.same);
  }
}

// A reserved name after a letter whose second byte is a backslash is part of that name.
TEST(PathTest, AReservedWordAfterALetterIsNoDevice) {
  const struct {
    unsigned code_page;
    std::string path;
    bool device;
  } rows[] = {
      {932, "out\\\x88\xEA\x97\x97\x95\x5Cnul.jt", false},  // 一覧表nul.jt
      {932, "\x88\xEA\x97\x97\x95\x5C" "con.jt", false},
      {932, "\x88\xEA\x97\x97\x95\x5C" "aux.xml", false},
      {932, "\x83\x5C" "com1", false},                  // ソcom1
      {932, "\x95\x5C\\nul.jt", true},                  // 表\nul.jt: a folder 表
      {936, "\x81\x5C" "prn.txt", false},                // 乗prn
      {950, "\xA5\x5C" "lpt1", false},                   // 功lpt1
      {950, "\xA5\x5C/aux", true},
      {1252, "\xE9\\nul.jt", true},
  };
  for (const auto& r : rows) {
    const std::optional<port::lead_bytes> lead = testing_support::lead_bytes_for_row(r.code_page);
    if (!lead) continue;
    SCOPED_TRACE(std::to_string(r.code_page) + " " + r.path);
    EXPECT_EQ(port::is_device_name(r.path, port::name_rules::windows, *lead), r.device);
  }
}

// The lead bytes of the code page the program runs under are the system's.
TEST(PathTest, TheLeadBytesAreThoseOfTheProcesssCodePage) {
  if (port::platform_name_rules == port::name_rules::exact) {
    EXPECT_TRUE(port::narrow_lead_bytes().single_byte());
    return;
  }
  const port::lead_bytes expected = testing_support::lead_bytes_of(testing_support::ansi_code_page());
  for (int b = 0; b < 256; ++b) EXPECT_EQ(port::narrow_lead_bytes().is_lead(static_cast<char>(b)), expected.is_lead(static_cast<char>(b))) << b;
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
