#include "port/lost_letters.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "port/code_page.h"
#include "port/unicode_process.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scratch_dir;
using testing_support::sibling_program;

// "ā" (U+0101), which code page 1252 cannot hold, and "é", which it holds.
const std::string a_macron = "\xC4\x81";
const std::string e_acute = "\xC3\xA9";

// True where the ANSI code page is one like 1252: it holds "é" but not "ā". The other
// platforms lose no letter.
bool loses_a_macron() { return port::utf8_to_narrow(a_macron) == "?"; }

// What the test child reads of `words` and of QL_TEST_CHILD_VALUE `value` (all UTF-8)
// when a caller starts it with them, each as "<text>|<holds a lost letter>".
std::vector<std::string> read_by_child(const std::vector<std::string>& words, const std::optional<std::string>& value) {
  scratch_dir dir;
  std::string line = port::quote_command_word(port::narrow_to_utf8(sibling_program("ql_test_child"))) + " read_words";
  for (const std::string& w : words) line += " " + port::quote_command_word(w);
  port::set_unicode_env("QL_TEST_CHILD_OUT", port::narrow_to_utf8(dir.file("read.txt")));
  port::set_unicode_env("QL_TEST_CHILD_VALUE", value);
  const port::process_outcome out = port::run_unicode_command_line(line, dir.file("console.txt"));
  port::set_unicode_env("QL_TEST_CHILD_OUT", std::nullopt);
  port::set_unicode_env("QL_TEST_CHILD_VALUE", std::nullopt);
  EXPECT_EQ(out.what, port::process_outcome::stage::exited);
  EXPECT_EQ(out.value, 0);
  return testing_support::lines_of(read_file(dir.file("read.txt")).value_or(""));
}

std::string as_read(const std::string& utf8, bool lost) {
  return port::utf8_to_narrow(utf8) + "|" + (lost && loses_a_macron() ? "1" : "0");
}

}  // namespace

// A word or value with a letter the code page cannot hold reaches the program with '?' in
// its place, never a near letter that names another file ("out\āb.jt" read as "out\ab.jt"),
// and its names are known as holding a lost letter; POSIX keeps every byte. A '?' in any
// name read after such a loss counts as one (a name holds no '?'); the prefixes of long and
// device names do not.
TEST(CommandWordsTest, ALetterTheCodePageCannotHoldBecomesAQuestionMarkNeverANearLetter) {
  struct row {
    std::string word;
    bool lost;  ///< where the code page is like 1252
  };
  const std::vector<row> rows = {
      {"out\\" + a_macron + "b.jt", true},
      {"caf" + e_acute + ".jt", false},
      {"\xE6\x97\xA5\xE6\x9C\xAC.jt", true},  // two letters of no single-byte code page
      {"plain.jt", false},
      {"\\\\?\\C:\\x\\" + a_macron + ".jt", true},
      {"\\\\?\\C:\\x\\plain.jt", false},
      {"\\\\.\\C:\\x\\plain.jt", false},
      {"x?y.jt", true},
      {"say \"" + a_macron + "\" \\", true},
  };
  std::vector<std::string> words, expected;
  for (const row& r : rows) {
    words.push_back(r.word);
    expected.push_back(as_read(r.word, r.lost));
  }
  EXPECT_EQ(read_by_child(words, std::nullopt), expected);
}

TEST(CommandWordsTest, AnEnvironmentValueLosesItsLetterAsAWordDoes) {
  const std::string log = "C:\\tmp\\" + a_macron + ".log";
  EXPECT_EQ(read_by_child({"plain.jt", "x?y.jt"}, log),
            (std::vector<std::string>{as_read("plain.jt", false), as_read("x?y.jt", true), as_read(log, true)}));
  // Where nothing was lost, a '?' in a name is only a '?'.
  const std::string cafe = "caf" + e_acute;
  EXPECT_EQ(read_by_child({"x?y.jt"}, cafe),
            (std::vector<std::string>{as_read("x?y.jt", false), as_read(cafe, false)}));
}
