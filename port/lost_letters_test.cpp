#include "port/lost_letters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "port/code_page.h"
#include "port/files.h"
#include "port/path.h"
#include "port/unicode_process.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scratch_dir;
using testing_support::sibling_program;

// "ā" (U+0101), which none of the ANSI code pages of the rows can hold, and "é", which
// 1252 and 1250 hold.
const std::string a_macron = "\xC4\x81";
const std::string e_acute = "\xC3\xA9";

// The ANSI code pages of the rows that cannot hold "ā".
const std::vector<unsigned> without_a_macron = {932, 1250, 1251, 1252, 1253};

// True when a letter is lost here under one of the code pages `lost_under`: on Windows when
// the program runs under one of them; never on POSIX, which keeps every byte.
bool lost_here(const std::vector<unsigned>& lost_under) {
  const unsigned code_page = testing_support::ansi_code_page();
  for (unsigned c : lost_under)
    if (c == code_page) return true;
  return false;
}

// What the test child reads of `words` and of QL_TEST_CHILD_VALUE `value` (all UTF-8)
// when a caller starts it with them, each as "<text>|<holds a lost letter>".
std::vector<std::string> read_by_child(const std::vector<std::string>& words, const std::optional<std::string>& value) {
  scratch_dir dir;
  // The line is UTF-8, which has no lead bytes.
  const port::lead_bytes utf8;
  std::string line = port::quote_command_word(port::narrow_to_utf8(sibling_program("ql_test_child")), utf8) + " read_words";
  for (const std::string& w : words) line += " " + port::quote_command_word(w, utf8);
  port::set_unicode_env("QL_TEST_CHILD_OUT", port::narrow_to_utf8(dir.file("read.txt")));
  port::set_unicode_env("QL_TEST_CHILD_VALUE", value);
  const port::process_outcome out = port::run_unicode_command_line(line, dir.file("console.txt"));
  port::set_unicode_env("QL_TEST_CHILD_OUT", std::nullopt);
  port::set_unicode_env("QL_TEST_CHILD_VALUE", std::nullopt);
  EXPECT_EQ(out.what, port::process_outcome::stage::exited);
  EXPECT_EQ(out.value, 0);
  return testing_support::lines_of(read_file(dir.file("read.txt")).value_or(""));
}

std::string as_read(const std::string& utf8, const std::vector<unsigned>& lost_under) {
  return port::utf8_to_narrow(utf8) + "|" + (lost_here(lost_under) ? "1" : "0");
}

// A letter outside ASCII that the code page the test runs under holds.
std::string held_letter() {
  switch (testing_support::ansi_code_page()) {
    case 932: return "\xE8\xA1\xA8";  // 表
    case 1251: return "\xD1\x8F";      // я
    case 1253: return "\xCF\x8C";      // ό
    default: return e_acute;
  }
}

// The rows know the code pages 932, 1250, 1251, 1252 and 1253.
bool code_page_known() {
  const unsigned code_page = testing_support::ansi_code_page();
  return code_page == 0 || code_page == 932 || (code_page >= 1250 && code_page <= 1253);
}

}  // namespace

// A word or value with a letter the code page cannot hold reaches the program with '?' in
// its place, never a near letter that names another file ("out\āb.jt" read as "out\ab.jt"),
// and its names are known as holding a lost letter; POSIX keeps every byte. A '?' in any
// name read after such a loss counts as one (a name holds no '?'); the prefixes of long and
// device names do not.
TEST(CommandWordsTest, ALetterTheCodePageCannotHoldBecomesAQuestionMarkNeverANearLetter) {
  if (!code_page_known()) GTEST_SKIP() << "a code page that the rows do not know";
  struct row {
    std::string word;
    std::vector<unsigned> lost_under;  ///< the ANSI code pages that cannot hold a letter of it
  };
  const std::vector<row> rows = {
      {"out\\" + a_macron + "b.jt", without_a_macron},
      {"caf" + e_acute + ".jt", {932, 1251, 1253}},
      {"x" + e_acute + ".jt", {932, 1251, 1253}},                           // "x?.jt" under 932, nothing more
      {"x\xED\x95\x9C.jt", {932, 1250, 1251, 1252, 1253}},               // 한: no near letter anywhere
      {"\xE6\x97\xA5\xE6\x9C\xAC.jt", {1250, 1251, 1252, 1253}},         // 日本: 93 FA 96 7B in 932
      {"\xD0\x81\xD0\xB6.log", {1250, 1252, 1253}},                      // Ёж: 1251 and 932 hold it
      {"plain.jt", {}},
      {"\\\\?\\C:\\x\\" + a_macron + ".jt", without_a_macron},
      {"\\\\?\\C:\\x\\plain.jt", {}},
      {"\\\\.\\C:\\x\\plain.jt", {}},
      {"x?y.jt", without_a_macron},  // a letter of the words before was lost
      {"say \"" + a_macron + "\" \\", without_a_macron},
  };
  std::vector<std::string> words, expected;
  for (const row& r : rows) {
    words.push_back(r.word);
    expected.push_back(as_read(r.word, r.lost_under));
  }
  EXPECT_EQ(read_by_child(words, std::nullopt), expected);
}

TEST(CommandWordsTest, AnEnvironmentValueLosesItsLetterAsAWordDoes) {
  if (!code_page_known()) GTEST_SKIP() << "a code page that the rows do not know";
  const std::string log = "C:\\tmp\\" + a_macron + ".log";
  EXPECT_EQ(read_by_child({"plain.jt", "x?y.jt"}, log),
            (std::vector<std::string>{as_read("plain.jt", {}), as_read("x?y.jt", without_a_macron),
                                      as_read(log, without_a_macron)}));
  // Where nothing was lost, a '?' in a name is only a '?'.
  const std::string value = "C:\\tmp\\caf" + held_letter() + ".log";
  EXPECT_EQ(read_by_child({"x?y.jt"}, value), (std::vector<std::string>{as_read("x?y.jt", {}), as_read(value, {})}));
}

namespace {

namespace fs = std::filesystem;

// `typed` (UTF-8, full) made and made the current folder while the object lives.
class typed_current_folder {
 public:
  explicit typed_current_folder(const std::string& typed) : before_(fs::current_path()) {
    const fs::path folder(std::u8string(typed.begin(), typed.end()));
    fs::create_directories(folder);
    fs::current_path(folder);
  }
  ~typed_current_folder() { fs::current_path(before_); }

 private:
  fs::path before_;
};

}  // namespace

// The names that the system gives back (the current folder, a name made full) lose a
// letter as a word does: '?' in its place, never the near letter of the folder beside it.
// A name in such a folder is known by that folder, and is never one file with the name of
// the near folder; where the code page holds the letter, nothing is lost.
TEST(SystemNamesTest, ALetterTheCodePageCannotHoldIsLostInTheNamesTheSystemGives) {
  if (!code_page_known()) GTEST_SKIP() << "a code page that the rows do not know";
  scratch_dir dir;
  const std::string folder = port::narrow_to_utf8(dir.path());
  const std::string near = port::join_path(dir.path(), "wa");
  port::make_directory(near);
  testing_support::write_file(port::join_path(near, "x.jt"), "the near folder's file\n");
  for (const auto& [letter, lost_under] :
       {std::pair{a_macron, without_a_macron}, std::pair{held_letter(), std::vector<unsigned>{}}}) {
    const std::string typed = port::join_path(folder, "w" + letter);
    const bool lost = lost_here(lost_under);
    const typed_current_folder here(typed);
    testing_support::write_typed_file(port::join_path(typed, "x.jt"), "this folder's file\n");
    EXPECT_EQ(port::current_directory(), port::utf8_to_narrow(typed)) << letter;
    EXPECT_EQ(port::lost_letter_folder("x.jt"), lost ? port::utf8_to_narrow(typed) : "") << letter;
    EXPECT_EQ(port::lost_letter_folder(port::join_path(near, "x.jt")), "") << letter;
    EXPECT_FALSE(port::same_file_name("x.jt", port::join_path(near, "x.jt"))) << letter;
    EXPECT_TRUE(port::same_file_name("x.jt", "x.jt")) << letter;
  }
}
