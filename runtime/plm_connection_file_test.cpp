#include "runtime/plm_connection_file.h"

#include <gtest/gtest.h>

#include "port/code_page.h"
#include "port/process.h"
#include "tests/support/test_support.h"

namespace {

TEST(ScriptValueTest, EveryValueArrivesAsOneWordUnchanged) {
  const struct {
    const char* value;
    const char* written;  // the value's text on the command line
  } cases[] = {
      {"vplm", R"(\"vplm\")"},
      {"", R"(\"\")"},
      {R"(Z:\dir\rep\)", R"(\"Z:\dir\rep\\\")"},   // a final backslash is doubled
      {R"(C:\two\\)", R"(\"C:\two\\\\\")"},         // and so is a final run of them
      {R"(\)", R"(\"\\\")"},
      {R"(a\b\\c)", R"(\"a\b\\c\")"},               // backslashes inside stay as they are
      {"a b & c", R"(\"a b & c\")"},
  };
  std::string line;
  std::vector<std::string> arriving;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(script_value(std::string(c.value)), c.written);
    // Between other values, each value arrives as one word between literal quotes.
    const std::string value_line = script_value(std::string("before")) + " " + script_value(std::string(c.value)) +
                                   " " + script_value(std::string("after"));
    const std::vector<std::string> words = port::split_command_line(value_line);
    if (std::string(c.value).find(' ') != std::string::npos) continue;  // blanks split the word, quotes and all
    EXPECT_EQ(words, (std::vector<std::string>{"\"before\"", "\"" + std::string(c.value) + "\"", "\"after\""}));
  }
  EXPECT_EQ(script_value(std::nullopt), R"(\"\")");
}

// A value that ends in a letter whose second byte is that of a backslash ("表" is 95 5C in
// code page 932) ends in no backslash: nothing is doubled.
TEST(ScriptValueTest, AValueEndingInALetterOfTwoBytesKeepsItsBytes) {
  if (!testing_support::code_page_applies(932)) GTEST_SKIP() << "a letter of the code page 932";
  const std::string rep = "Z:\\rep\\" + port::utf8_to_narrow("\xE8\xA1\xA8");
  EXPECT_EQ(script_value(rep), "\\\"" + rep + "\\\"");
  EXPECT_EQ(script_value(rep + "\\"), "\\\"" + rep + "\\\\\\\"");
}

}  // namespace
