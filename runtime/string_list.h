#pragma once
// An ordered list of owned texts with a plain and a quoted join, used to build child
// command lines and to hold the fields of split lines.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct string_list {
  std::vector<std::string> items;
};

/// Empties the list.
void string_list_init(string_list& list);

/// Appends a copy of `text`; returns 1.
int string_list_append(string_list& list, std::string_view text);

/// The text of item `index` (from 0), or NULL when the index is not below the count.
const std::string* string_list_item(const string_list& list, std::size_t index);

/// The number of items.
std::size_t string_list_count(const string_list& list);

/// The items in order with `separator` between them; nothing for an empty list.
std::optional<std::string> string_list_join(const string_list& list, std::string_view separator);

/// The same with every item wrapped in double quotes, as a command-line word: backslashes
/// before a quote (the closing one included) are doubled, so that the child reads every
/// item back exactly.
std::optional<std::string> string_list_join_quoted(const string_list& list, std::string_view separator);

/// Frees every item and leaves the list empty.
void string_list_free(string_list& list);

/// Appends the fields of `text` separated by `delimiter`. Bytes outside 32 to 126 are
/// ignored; two delimiters in a row, or one at either end, give an empty field, and an
/// empty text gives one empty field.
void split_string(std::string_view text, string_list& list, char delimiter);
