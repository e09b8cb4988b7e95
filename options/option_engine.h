#pragma once
// The keyword engine of the option parsers.
//
// A pass of an option parser is a chain of keyword rows, tested in order against each
// option word; the first row that matches acts and ends the chain for that word, and a
// word that no row matches is ignored without a message. A row names its forms, how they
// are compared with the word, how the keyword takes its value, the messages for a missing
// or a rejected value and its effect. A family row (the words that begin with or hold a
// form) may carry member rows that are tried on the same word first; when none of them
// matches, the family row itself acts, or does nothing when it has no effect.
//
// Values: a keyword that takes a value uses the words that follow it. A used value is
// skipped by the pass; a missing or rejected one is not, and is examined as a keyword in
// its turn. A kept value is read but never skipped. Messages go to standard output, as
// texts with the value word in place of their "%s"; a value word is never a format.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

/// How a row's forms are compared with a word.
enum class match_kind : unsigned char {
  exact,     ///< the whole word, case-sensitive
  any_case,  ///< the whole word, without regard to case
  prefix,    ///< the word begins with the form
  contains,  ///< the form occurs anywhere in the word
};

/// Which spellings of a row's forms count (any_case rows ignore it).
enum class spelling : unsigned char {
  with_capitals,  ///< each form as listed and the same form in capitals
  listed,         ///< the forms exactly as listed
};

/// How a keyword takes its value.
enum class value_kind : unsigned char {
  none,      ///< no value
  required,  ///< the next words; without them the row prints `missing` and does nothing else
  optional,  ///< the next words when there are enough of them; the effect runs either way
  kept,      ///< as required, but the value words are never skipped
  inline_or_next,  ///< a word longer than its form by more than three characters carries the
                   ///< value after the form and one separator; a shorter word takes the next word
};

/// What an effect did with its value.
enum class value_use : unsigned char {
  unused,    ///< nothing taken, nothing skipped, no message
  used,      ///< the value words were taken and are skipped (unless kept)
  rejected,  ///< the value was refused: the row's `invalid` message is printed
};

/// Short names of the row terms, for the files that write keyword tables
/// (`using namespace keyword_terms;`).
namespace keyword_terms {
inline constexpr match_kind any_case = match_kind::any_case;
inline constexpr match_kind prefix = match_kind::prefix;
inline constexpr match_kind contains = match_kind::contains;
inline constexpr spelling listed = spelling::listed;
inline constexpr value_kind required = value_kind::required;
inline constexpr value_kind optional = value_kind::optional;
inline constexpr value_kind kept = value_kind::kept;
inline constexpr value_kind inline_or_next = value_kind::inline_or_next;
}  // namespace keyword_terms

/// The word a row matched and the value words it looked at.
struct keyword_use {
  std::string_view word;                     ///< the keyword word as given
  std::span<const std::string_view> values;  ///< the value words; empty when there are none

  bool has_value() const { return !values.empty(); }
  /// Value word `i` (it must exist).
  std::string_view value(std::size_t i = 0) const { return values[i]; }
  /// Value word `i` read as an integer (see runtime/text_number.h).
  int integer(std::size_t i = 0) const;
  /// Value word `i` read as a floating value.
  double floating(std::size_t i = 0) const;
};

/// A row's effect on the record it fills.
template <class Target>
using keyword_effect = std::function<value_use(Target&, const keyword_use&)>;

/// One keyword of a pass.
template <class Target>
struct keyword_row {
  std::vector<std::string_view> forms{};
  match_kind match = match_kind::exact;
  spelling spell = spelling::with_capitals;
  value_kind value = value_kind::none;
  std::size_t value_words = 1;
  const char* missing = nullptr;          ///< printed when the value words are missing
  bool missing_sets_read_status = false;  ///< a missing value also sets the read status to 1
  const char* invalid = nullptr;          ///< printed for a rejected value; "%s" is the value word
  keyword_effect<Target> act{};           ///< empty: no effect (a value is still used)
  std::vector<keyword_row> members{};     ///< family members, tried on the same word first
};

/// The rows of one chain, in the order they are tried. A chain held in a function-local
/// static is direct-list-initialised (`chain{...}`): g++ 12 fails on the `= {...}` form.
template <class Target>
using keyword_chain = std::vector<keyword_row<Target>>;

/// Shorthands for the effects of rows that fill a `Target`.
template <class Target>
struct effects {
  /// An effect without a value: runs f(target).
  template <class F>
  static keyword_effect<Target> sets(F f) {
    return [f](Target& target, const keyword_use&) {
      f(target);
      return value_use::unused;
    };
  }
  /// An effect without a value that depends on the word given: runs f(target, word).
  template <class F>
  static keyword_effect<Target> sets_by_word(F f) {
    return [f](Target& target, const keyword_use& use) {
      f(target, use.word);
      return value_use::unused;
    };
  }
  /// An effect that takes its value word as it is: runs f(target, value) and uses the word.
  template <class F>
  static keyword_effect<Target> takes(F f) {
    return [f](Target& target, const keyword_use& use) {
      f(target, use.value());
      return value_use::used;
    };
  }
};

/// `used` for an accepted value, `rejected` (the row's message) for a refused one.
inline value_use accept_or_reject(bool accepted) { return accepted ? value_use::used : value_use::rejected; }

/// `used` for an accepted value; a refused one is left unused without a message.
inline value_use accept_or_ignore(bool accepted) { return accepted ? value_use::used : value_use::unused; }

/// The length of the form that `word` matches, or nothing when it matches none.
std::optional<std::size_t> match_form(const std::vector<std::string_view>& forms, match_kind match,
                                      spelling spell, std::string_view word);

/// Notes, while it lives, the positions of the words that a pass took as keywords whose
/// value words ran past the end of the words it was given: a value the words could not
/// hold. One lives at a time.
class unfinished_keywords {
 public:
  unfinished_keywords();
  ~unfinished_keywords();
  unfinished_keywords(const unfinished_keywords&) = delete;
  unfinished_keywords& operator=(const unfinished_keywords&) = delete;

  /// True when the word at `position` was such a keyword in any pass.
  bool holds(std::size_t position) const;

 private:
  friend void note_unfinished_keyword(std::size_t position);
  std::vector<std::size_t> positions_;
};

/// Notes the keyword at `position` with the `unfinished_keywords` that lives, if any.
void note_unfinished_keyword(std::size_t position);

/// Prints `message` on standard output with `value` in place of its "%s".
void print_option_message(const char* message, std::string_view value);

/// Prints the message of a missing value and, when asked, sets the read status to 1.
void report_missing_value(const char* message, bool sets_read_status);

namespace option_engine_detail {

template <class Target>
std::size_t settle(const keyword_row<Target>& row, value_use use, std::span<const std::string_view> values) {
  if (use == value_use::rejected && row.invalid) print_option_message(row.invalid, values.empty() ? "" : values[0]);
  return use == value_use::used ? values.size() : 0;
}

template <class Target>
value_use act(const keyword_row<Target>& row, Target& target, std::string_view word,
              std::span<const std::string_view> values) {
  if (row.act) return row.act(target, keyword_use{word, values});
  return values.empty() ? value_use::unused : value_use::used;
}

template <class Target>
std::size_t apply_row(const keyword_row<Target>& row, std::size_t form_length, Target& target,
                      std::span<const std::string_view> words, std::size_t i) {
  const std::string_view word = words[i];
  for (const keyword_row<Target>& member : row.members)
    if (std::optional<std::size_t> length = match_form(member.forms, member.match, member.spell, word))
      return apply_row(member, *length, target, words, i);

  const std::span<const std::string_view> rest = words.subspan(i + 1);
  const bool enough = rest.size() >= row.value_words;
  switch (row.value) {
    case value_kind::none:
      act(row, target, word, {});
      return 0;
    case value_kind::optional: {
      if (!enough) note_unfinished_keyword(i);
      const auto values = enough ? rest.first(row.value_words) : rest.first(0);
      return settle(row, act(row, target, word, values), values);
    }
    case value_kind::required:
    case value_kind::kept: {
      if (!enough) {
        note_unfinished_keyword(i);
        report_missing_value(row.missing, row.missing_sets_read_status);
        return 0;
      }
      const auto values = rest.first(row.value_words);
      const std::size_t skip = settle(row, act(row, target, word, values), values);
      return row.value == value_kind::kept ? 0 : skip;
    }
    case value_kind::inline_or_next: {
      if (word.size() > form_length + 3) {
        const std::string_view carried = word.substr(form_length + 1);
        settle(row, act(row, target, word, std::span(&carried, 1)), std::span(&carried, 1));
        return 0;
      }
      if (rest.empty()) {
        note_unfinished_keyword(i);
        return 0;
      }
      const auto values = rest.first(1);
      return settle(row, act(row, target, word, values), values);
    }
  }
  return 0;
}

}  // namespace option_engine_detail

/// Tests words[i] against `chain`; the first row that matches acts. Returns the number
/// of following words that the row used (0 also when no row matched).
template <class Target>
std::size_t apply_chain(const keyword_chain<Target>& chain, Target& target,
                        std::span<const std::string_view> words, std::size_t i) {
  for (const keyword_row<Target>& row : chain)
    if (std::optional<std::size_t> length = match_form(row.forms, row.match, row.spell, words[i]))
      return option_engine_detail::apply_row(row, *length, target, words, i);
  return 0;
}

/// One pass over words[first...]: every word is tested against `chain`; when `then` is
/// given, the word at the position reached (the last value word the row used, else the
/// word itself) is tested against `then` as well. Used value words are skipped.
template <class Target>
void run_pass(const keyword_chain<Target>& chain, const keyword_chain<Target>* then, Target& target,
              std::span<const std::string_view> words, std::size_t first) {
  for (std::size_t i = first; i < words.size(); ++i) {
    i += apply_chain(chain, target, words, i);
    if (then) i += apply_chain(*then, target, words, i);
  }
}
