#include "port/console.h"

#include <gtest/gtest.h>

#include "port/files.h"
#include "port/process.h"
#include "port/test_console.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scratch_dir;

// A Windows console shows the bytes written to it in its own code page, the OEM one of the
// ANSI code page the program runs under (437 or 850 under 1252, 866 under 1251): a line
// for it reaches it as its letters, and the console shows the letters the program meant.
TEST(ConsoleTest, AConsoleShowsTheLettersOfTheLine) {
  const struct {
    unsigned code_page;  // the ANSI code page the row applies under
    std::string line;   // in that code page
    std::string shown;  // UTF-8
  } rows[] = {
      {1252, "caf\xE9 c\x9Cur.jt", "caf\xC3\xA9 c\xC5\x93ur.jt"},  // café cœur
      {1251, "\xCF\xF0\xE8\xE2\xE5\xF2.log", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.log"},  // Привет
      {1253, "\xE1\xE2.log", "\xCE\xB1\xCE\xB2.log"},                                            // αβ
      {932, "\x95\x5C.jt", "\xE8\xA1\xA8.jt"},                                                   // 表
  };
  for (const auto& r : rows) {
    if (!testing_support::code_page_applies(r.code_page)) continue;
    SCOPED_TRACE(r.shown);
    scratch_dir dir;
    const std::string out = dir.file("screen.txt");
    const std::string line = port::quote_command_word(testing_support::sibling_program("ql_test_child")) +
                             " console_line " + port::quote_command_word(out) + " " + port::quote_command_word(r.line);
    const std::optional<int> code = port::run_in_own_console(line);
    if (!code) GTEST_SKIP() << "no console with a code page of its own";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(read_file(out), r.shown + "\n" + r.shown + " 7\n");
  }
}

// Output for a file or a pipe keeps the program's own code page.
TEST(ConsoleTest, ALineForAFileKeepsItsBytes) {
  scratch_dir dir;
  {
    const port::unique_file file(port::open_file(dir.file("out.txt"), "wb"));
    ASSERT_NE(file, nullptr);
    const std::string long_name = std::string(5000, 'x') + "\xE9\x95\x5C";
    EXPECT_TRUE(port::write_console(file.get(), "a\xFF\n"));
    EXPECT_EQ(port::console_printf(file.get(), "<E>  %s : %d\n", long_name.c_str(), 7), 5003 + 10);
  }
  EXPECT_EQ(read_file(dir.file("out.txt")), "a\xFF\n<E>  " + std::string(5000, 'x') + "\xE9\x95\x5C : 7\n");
}

}  // namespace
