#include "port/console.h"

#include <gtest/gtest.h>

#include "port/test_console.h"
#include "tests/support/test_support.h"

namespace {

// A console shows its lines in its own code page, the OEM one of the ANSI code page the
// program runs under: a line for it is converted, one for a file keeps the ANSI code page.
TEST(ConsoleTest, ALineForTheConsoleIsInTheConsolesCodePage) {
  const struct {
    int code_page;  // the ANSI code page (0: any); the console's is its OEM code page
    std::string line, on_console;
  } rows[] = {
      {1252, "caf\xE9.jt\n", "caf\x82.jt\n"},                   // é in 437 and 850
      {1251, "\xCF\xF0\xE8\xE2\xE5\xF2.jt\n", "\x8F\xE0\xA8\xA2\xA5\xE2.jt\n"},  // Привет in 866
      {1253, "\xE1.jt\n", "\x98.jt\n"},                          // α in 737
      {932, "\x95\x5C.jt\n", "\x95\x5C.jt\n"},                   // 表: the console's code page is 932 too
      {0, "plain text\n", "plain text\n"},
  };
  const port::unique_file console = port::open_test_console();
  if (!console) GTEST_SKIP() << "no console with a code page of its own";
  const testing_support::scratch_dir dir;
  const port::unique_file file(port::open_file(dir.file("console.txt"), "wb"));
  ASSERT_NE(file, nullptr);
  const int code_page = testing_support::ansi_code_page();
  for (const auto& r : rows) {
    if (r.code_page != 0 && r.code_page != code_page) continue;
    SCOPED_TRACE(r.line);
    EXPECT_EQ(port::console_form(console.get(), r.line), r.on_console);
    EXPECT_EQ(port::console_form(file.get(), r.line), r.line);
    EXPECT_TRUE(port::write_console(console.get(), r.line));
  }
}

TEST(ConsoleTest, AFormattedLineIsWrittenWhole) {
  const testing_support::scratch_dir dir;
  {
    const port::unique_file file(port::open_file(dir.file("out.txt"), "wb"));
    ASSERT_NE(file, nullptr);
    const std::string long_name(5000, 'x');
    EXPECT_EQ(port::console_printf(file.get(), "<E>  %s : %d\n", long_name.c_str(), 7), 5000 + 10);
  }
  EXPECT_EQ(testing_support::read_file(dir.file("out.txt")), "<E>  " + std::string(5000, 'x') + " : 7\n");
}

}  // namespace
