/*
 * Implements the string_list calls over its vector of items. Both joins share one helper that
 * quotes each item with port::quote_command_word only in the quoted form, and split_string walks
 * the text byte by byte, closing a field at each delimiter and once more at the end.
 */
#include "runtime/string_list.h"

#include "port/process.h"

void string_list_init(string_list& list) { list.items.clear(); }

int string_list_append(string_list& list, std::string_view text) {
  list.items.emplace_back(text);
  return 1;
}

const std::string* string_list_item(const string_list& list, std::size_t index) {
  return index < list.items.size() ? &list.items[index] : nullptr;
}

std::size_t string_list_count(const string_list& list) { return list.items.size(); }

namespace {

// An empty list gives nullopt, not an empty string, so a caller can tell no items from a single
// empty item.
std::optional<std::string> join(const string_list& list, std::string_view separator, bool quoted) {
  if (list.items.empty()) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    if (i) out += separator;
    out += quoted ? port::quote_command_word(list.items[i]) : list.items[i];
  }
  return out;
}

}  // namespace

std::optional<std::string> string_list_join(const string_list& list, std::string_view separator) {
  return join(list, separator, false);
}

std::optional<std::string> string_list_join_quoted(const string_list& list, std::string_view separator) {
  return join(list, separator, true);
}

void string_list_free(string_list& list) { list.items.clear(); }

void split_string(std::string_view text, string_list& list, char delimiter) {
  std::string field;
  bool open = false;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // A skipped byte neither ends nor starts a field, so "Se\trver" gives "Server".
    if (u < 32 || u > 126) continue;
    if (c == delimiter) {
      string_list_append(list, open ? field : std::string());
      field.clear();
      open = false;
    } else {
      field += c;
      open = true;
    }
  }
  // The last field is appended even when empty, so "a|" ends with "" and an empty text gives one
  // empty field.
  string_list_append(list, open ? field : std::string());
}
