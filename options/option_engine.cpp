/*
 * Compares option words with keyword forms under three case rules, notes the positions of keywords
 * left without their value words, and prints option messages. match_form returns the length of the
 * first form that matches, which apply_row uses to find a value carried inside the word. The
 * unfinished_keywords record is reached through one file-level pointer: its constructor sets it
 * and its destructor clears it, so notes reach only the record alive at the time.
 */
#include "options/option_engine.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "port/console.h"
#include "runtime/progress.h"
#include "runtime/text_number.h"

namespace {

// Only ASCII letters are folded; every other byte is returned unchanged.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// How the characters of a form are compared with those of a word.
enum class fold { none, form_to_upper, both_to_lower };

bool same(char w, char f, fold how) {
  switch (how) {
    case fold::none: return w == f;
    // Only the form is raised, so the form "from" accepts "FROM" here and "from" under fold::none,
    // but never "From".
    case fold::form_to_upper: return w == upper(f);
    case fold::both_to_lower: return lower(w) == lower(f);
  }
  return false;
}

// True when `form` stands in `word` at position `at`.
bool stands_at(std::string_view word, std::size_t at, std::string_view form, fold how) {
  // The check is written as a subtraction so that at plus the form size cannot overflow; an at
  // past the end fails.
  if (word.size() < at || word.size() - at < form.size()) return false;
  for (std::size_t k = 0; k < form.size(); ++k)
    if (!same(word[at + k], form[k], how)) return false;
  return true;
}

bool matches(std::string_view word, std::string_view form, match_kind match, fold how) {
  switch (match) {
    case match_kind::exact:
    case match_kind::any_case: return word.size() == form.size() && stands_at(word, 0, form, how);
    case match_kind::prefix: return stands_at(word, 0, form, how);
    case match_kind::contains:
      // An empty form stands at position 0 of any word, even an empty one, so it matches every
      // word.
      for (std::size_t at = 0; at + form.size() <= word.size(); ++at)
        if (stands_at(word, at, form, how)) return true;
      return false;
  }
  return false;
}

}  // namespace

// values[i] is not bounds-checked; the caller must know that value word i exists.
int keyword_use::integer(std::size_t i) const { return text_integer(values[i]); }

double keyword_use::floating(std::size_t i) const { return text_floating(values[i]); }

// Example: forms {"map_fig", "mapfig"}, prefix, word "MAPFIG_x": the first form fails in both
// spellings, the second matches in capitals, and 6 is returned.
std::optional<std::size_t> match_form(const std::vector<std::string_view>& forms, match_kind match,
                                      spelling spell, std::string_view word) {
  for (std::string_view form : forms) {
    if (match == match_kind::any_case) {
      if (matches(word, form, match, fold::both_to_lower)) return form.size();
      continue;
    }
    if (matches(word, form, match, fold::none)) return form.size();
    if (spell == spelling::with_capitals && matches(word, form, match, fold::form_to_upper)) return form.size();
  }
  return std::nullopt;
}

namespace {

// Points at the living record; constructing a second record takes it over, and destroying either
// one clears it.
unfinished_keywords* g_unfinished = nullptr;

}  // namespace

unfinished_keywords::unfinished_keywords() { g_unfinished = this; }

unfinished_keywords::~unfinished_keywords() { g_unfinished = nullptr; }

bool unfinished_keywords::holds(std::size_t position) const {
  // A linear search; several passes may note the same position more than once, which holds
  // tolerates.
  return std::find(positions_.begin(), positions_.end(), position) != positions_.end();
}

void note_unfinished_keyword(std::size_t position) {
  // Does nothing when no record lives, so a pass run outside a record leaves no trace.
  if (g_unfinished) g_unfinished->positions_.push_back(position);
}

void print_option_message(const char* message, std::string_view value) {
  const std::string_view text(message);
  // Only the first "%s" is replaced, and the value is spliced in as text, so a "%" in the value
  // prints as it is: "bad %s!" with "-1" gives "bad -1!".
  const std::size_t at = text.find("%s");
  if (at == std::string_view::npos) {
    port::write_console(stdout, text);
    return;
  }
  std::string line(text.substr(0, at));
  line += value;
  line += text.substr(at + 2);
  port::write_console(stdout, line);
}

void report_missing_value(const char* message, bool sets_read_status) {
  // The message is written without substitution; a null message prints nothing but the status is
  // still set when asked.
  if (message) std::fputs(message, stdout);
  if (sets_read_status) g_completion.read_status = 1;
}
