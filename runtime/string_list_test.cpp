/*
 * Checks split_string's field rules and the plain and quoted joins through the public calls, using
 * a helper that splits into a fresh list and returns its items.
 */
#include "runtime/string_list.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> split(const char* text, char delimiter) {
  string_list l;
  split_string(text, l, delimiter);
  return l.items;
}

TEST(StringListTest, SplitKeepsEmptyFieldsAndIgnoresUnprintableBytes) {
  using v = std::vector<std::string>;
  EXPECT_EQ(split("a|b", '|'), (v{"a", "b"}));
  EXPECT_EQ(split("a|b|", '|'), (v{"a", "b", ""}));
  EXPECT_EQ(split("|a", '|'), (v{"", "a"}));
  EXPECT_EQ(split("a||b", '|'), (v{"a", "", "b"}));
  EXPECT_EQ(split("", '|'), (v{""}));
  // With '"' as the delimiter, the tab and the 0xE9 byte are dropped, and the closing quote at the
  // end yields a final empty field.
  EXPECT_EQ(split("name=\"Se\trver\" value=\"h\xe9st\"", '"'), (v{"name=", "Server", " value=", "hst", ""}));
}

TEST(StringListTest, JoinsPlainAndQuoted) {
  string_list l;
  // An empty list joins to nullopt, and a single item joins with no separator.
  EXPECT_EQ(string_list_join(l, " "), std::nullopt);
  string_list_append(l, "a");
  EXPECT_EQ(string_list_join(l, " "), "a");
  string_list_append(l, "b c");
  EXPECT_EQ(string_list_join(l, ", "), "a, b c");
  EXPECT_EQ(string_list_join_quoted(l, " "), "\"a\" \"b c\"");
  EXPECT_EQ(string_list_count(l), 2u);
  EXPECT_EQ(*string_list_item(l, 1), "b c");
  // Index 2 equals the count, so the lookup gives nullptr.
  EXPECT_EQ(string_list_item(l, 2), nullptr);
  string_list_free(l);
  EXPECT_EQ(string_list_count(l), 0u);
}

// Each case is one item joined alone, so the result is exactly that item's quoted word.
TEST(StringListTest, AQuotedJoinDoublesTheBackslashesBeforeAQuote) {
  const struct {
    const char* item;
    const char* quoted;
  } cases[] = {
      {R"(C:\dir\)", R"("C:\dir\\")"},            // before the closing quote: doubled
      {R"(a\\)", R"("a\\\\")"},                   // a run of two becomes four
      {R"(C:\a\b)", R"("C:\a\b")"},               // inside a word: as they are
      {R"(\\server\share)", R"("\\server\share")"},
      {R"(say"hi)", R"("say\"hi")"},              // an inner quote is escaped
      {R"(a\"b)", R"("a\\\"b")"},                 // and the backslashes before it doubled
      {"", R"("")"},
  };
  for (const auto& c : cases) {
    string_list l;
    string_list_append(l, c.item);
    EXPECT_EQ(string_list_join_quoted(l, " "), std::string(c.quoted)) << c.item;
  }
}

}  // namespace
