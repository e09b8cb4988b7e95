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
  EXPECT_EQ(split("name=\"Se\trver\" value=\"h\xe9st\"", '"'), (v{"name=", "Server", " value=", "hst", ""}));
}

TEST(StringListTest, JoinsPlainAndQuoted) {
  string_list l;
  EXPECT_EQ(string_list_join(l, " "), std::nullopt);
  string_list_append(l, "a");
  EXPECT_EQ(string_list_join(l, " "), "a");
  string_list_append(l, "b c");
  EXPECT_EQ(string_list_join(l, ", "), "a, b c");
  EXPECT_EQ(string_list_join_quoted(l, " "), "\"a\" \"b c\"");
  EXPECT_EQ(string_list_count(l), 2u);
  EXPECT_EQ(*string_list_item(l, 1), "b c");
  EXPECT_EQ(string_list_item(l, 2), nullptr);
  string_list_free(l);
  EXPECT_EQ(string_list_count(l), 0u);
}

}  // namespace
