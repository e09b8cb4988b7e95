/*
 * Checks script_values and parse_connection_values on words split from command tails written in
 * plmexport's \"value\" form, so each case goes through the same splitting the script's words
 * arrive by.
 */
#include "platform/script_values.h"

#include <gtest/gtest.h>

#include "port/process.h"

namespace {

using values = std::vector<std::optional<std::string>>;

// The words a value list arrives as: plmexport's \"value\" form, split by the Windows rules.
std::vector<std::string> arriving_words(const std::string& command_tail) { return port::split_command_line(command_tail); }

// The last two cases show the joining: outer blanks survive as an empty first or last word plus
// one blank, while three blanks inside a value come back as one.
TEST(ScriptValues, QuotedValuesComeBackWithoutTheirQuotes) {
  const struct {
    std::string line;
    values expected;
  } cases[] = {
      {R"(\"vplm\" \"\" NULL)", {"vplm", "", std::nullopt}},
      {R"(\"a b\" \"c\")", {"a b", "c"}},
      {R"(\"x & y | z ; 50% $(id)\")", {"x & y | z ; 50% $(id)"}},
      {R"(\" lead\" \"trail \" \" \")", {" lead", "trail ", " "}},
      {R"(\"many   blanks\")", {"many blanks"}},
  };
  for (const auto& c : cases) {
    const auto got = script_values(arriving_words(c.line));
    ASSERT_TRUE(got) << c.line;
    EXPECT_EQ(*got, c.expected) << c.line;
  }
}

// Each line fails another way: a bare word, an opening quote never closed, a lowercase null that
// is not the NULL word, and a value whose last word has no closing quote.
TEST(ScriptValues, WordsOutsideQuotedValuesAreRefused) {
  for (const char* line : {R"(vplm)", R"(\"open)", R"(\"a\" null)", R"(\"a b)"})
    EXPECT_FALSE(script_values(arriving_words(line))) << line;
}

TEST(ScriptValues, ConnectionValuesNeedThirteenOrFifteen) {
  std::string thirteen;
  // Each value gets a leading blank, so value i reads "vi" and the field order can be checked by
  // its number.
  for (int i = 1; i <= 13; ++i) thirteen += " \\\"v" + std::to_string(i) + "\\\"";
  const auto c = parse_connection_values(arriving_words(thirteen));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->repository, "v1");
  EXPECT_EQ(c->password, "v4");
  EXPECT_EQ(c->report_directory, "v7");
  EXPECT_EQ(c->external_id_value, "v11");
  EXPECT_EQ(c->version_value, "v13");
  EXPECT_FALSE(c->minor_version_key);

  const auto with_minor = parse_connection_values(arriving_words(thirteen + R"( \"minorrevision\" NULL)"));
  ASSERT_TRUE(with_minor);
  EXPECT_EQ(with_minor->minor_version_key, "minorrevision");
  EXPECT_FALSE(with_minor->minor_version_value);

  // Fourteen values are refused, and so is a NULL in the first, required place: the tail after the
  // first value, with NULL put in front, still makes thirteen.
  EXPECT_FALSE(parse_connection_values(arriving_words(thirteen + R"( \"minorrevision\")")));
  EXPECT_FALSE(parse_connection_values(arriving_words(R"(NULL)" + thirteen.substr(thirteen.find(' ', 1)))));
}

}  // namespace
