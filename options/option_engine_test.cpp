/*
 * Tests the keyword engine and the unit reader through their effects. The form cases call
 * match_form directly. The value cases run a pass over a toy record whose rows cover each value
 * kind, with a follow-up chain that records every word it is shown. They then compare the record,
 * the captured standard output and the global read status. The last test runs passes inside and
 * outside an unfinished_keywords record and reads back the noted positions.
 */
#include "options/option_engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "options/option_number.h"
#include "runtime/progress.h"

namespace {

// One match_form call with its expected outcome; only whether a form matched is checked, not the
// returned length.
struct forms_case {
  std::vector<std::string_view> forms;
  match_kind match;
  spelling spell;
  std::string_view word;
  bool matches;
};

TEST(OptionEngine, FormsMatchByKindAndSpelling) {
  const forms_case cases[] = {
      {{"from"}, match_kind::exact, spelling::with_capitals, "from", true},
      {{"from"}, match_kind::exact, spelling::with_capitals, "FROM", true},
      {{"from"}, match_kind::exact, spelling::with_capitals, "From", false},
      {{"from"}, match_kind::exact, spelling::with_capitals, "from2", false},
      {{"-mF"}, match_kind::exact, spelling::listed, "-MF", false},
      {{"wod"}, match_kind::exact, spelling::listed, "WOD", false},
      {{"off_ditto"}, match_kind::any_case, spelling::listed, "Off_DITTO", true},
      {{"off_ditto"}, match_kind::any_case, spelling::listed, "off_ditt", false},
      {{"map_fig", "mapfig"}, match_kind::prefix, spelling::with_capitals, "MAPFIG_x", true},
      {{"mprops"}, match_kind::prefix, spelling::listed, "MPROPS", false},
      {{"mprops"}, match_kind::prefix, spelling::listed, "mprop", false},
      {{"assoc"}, match_kind::contains, spelling::listed, "no_pt_assoc", true},
      {{"_parts"}, match_kind::contains, spelling::with_capitals, "LA_UNIQUE_PARTS_OFF", true},
      {{"_parts"}, match_kind::contains, spelling::with_capitals, "x_Parts", false},
  };
  // SCOPED_TRACE tags any failure with the word, since the cases share one loop.
  for (const forms_case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(match_form(c.forms, c.match, c.spell, c.word).has_value(), c.matches);
  }
}

// "Feet" is neither all lower case nor all capitals, so it is read as a number and 0 is expected.
TEST(OptionNumber, LengthUnitsAreNamedOrRead) {
  struct floating_case {
    std::string_view word;
    double value;
  };
  for (const floating_case& c : std::vector<floating_case>{
           {"mm", 1.0}, {"M", 1000.0}, {"metre", 1000.0}, {"INCHES", 25.4}, {"Feet", 0.0}, {"yards", 914.4}, {"2.5", 2.5}})
    EXPECT_EQ(option_unit_factor(c.word), c.value) << c.word;
}

// A record for the engine's own rows: what the rows set and which words the follow-up
// chain was shown.
struct toy {
  // Set by the req and opt rows; opt writes -1 when it takes no value.
  int number = 0;
  int kept = 0;
  std::string text;
  // Each word the follow-up chain was shown, in order.
  std::vector<std::string> followed;
};

// One row per value kind plus a family; the function-local static is built once and shared by
// every case.
const keyword_chain<toy>& toy_chain() {
  static const keyword_chain<toy> chain{
      {.forms = {"req"}, .value = value_kind::required, .missing = "no value\n", .missing_sets_read_status = true,
       .invalid = "bad %s!\n",
       .act = [](toy& t, const keyword_use& u) {
         // A negative value leaves number unchanged and is rejected, so the row prints "bad %s!"
         // and the word is examined again as a keyword.
         if (u.integer() >= 0) t.number = u.integer();
         return accept_or_reject(u.integer() >= 0);
       }},
      {.forms = {"kept"}, .value = value_kind::kept, .act = [](toy& t, const keyword_use& u) {
         // Returns used, yet the kept row never skips its value, so "4" is still tested as a word.
         t.kept = u.integer();
         return value_use::used;
       }},
      {.forms = {"opt"}, .value = value_kind::optional, .act = [](toy& t, const keyword_use& u) {
         // An absent or non-positive value sets -1 and is ignored without a message; the value
         // word then stands as a word of its own.
         const bool taken = u.has_value() && u.integer() > 0;
         t.number = taken ? u.integer() : -1;
         return accept_or_ignore(taken);
       }},
      {.forms = {"three"}, .value = value_kind::required, .value_words = 3, .missing = "three needed\n",
       .act = [](toy& t, const keyword_use& u) {
         // Needs three value words; with fewer, the row prints its missing message and this effect
         // never runs.
         t.text = std::string(u.value(0)) + std::string(u.value(1)) + std::string(u.value(2));
         return value_use::used;
       }},
      {.forms = {"carry"}, .match = match_kind::prefix, .value = value_kind::inline_or_next,
       .act = effects<toy>::takes([](toy& t, std::string_view v) { t.text = v; })},
      {.forms = {"fam"}, .match = match_kind::prefix,
       .act = effects<toy>::sets([](toy& t) { t.kept = 1; }),
       .members = {{.forms = {"fam_x"}, .act = effects<toy>::sets([](toy& t) { t.kept = 7; })}}},
  };
  return chain;
}

const keyword_chain<toy>& follow_chain() {
  static const keyword_chain<toy> chain{
      {.forms = {""}, .match = match_kind::contains, .act = effects<toy>::sets_by_word([](toy& t, std::string_view w) {
         t.followed.emplace_back(w);
       })},
  };
  return chain;
}

// A pass's input with the record fields, follow-up words, console text and read status expected
// after it.
struct value_case {
  const char* name;
  std::vector<std::string_view> words;
  int number;
  int kept;
  std::string text;
  std::vector<std::string> followed;
  std::string console;
  int read_status;
};

TEST(OptionEngine, ValuesAreUsedSkippedKeptOrReported) {
  const value_case cases[] = {
      {"used value is skipped and shown to the follow-up chain", {"req", "5", "x"}, 5, 0, "", {"5", "x"}, "", 0},
      {"rejected value is examined as a word of its own",
       {"req", "-1"}, 0, 0, "", {"req", "-1"}, "bad -1!\n", 0},
      {"a rejected value is printed as text, never as a format",
       {"req", "-7%n%s"}, 0, 0, "", {"req", "-7%n%s"}, "bad -7%n%s!\n", 0},
      {"missing value", {"req"}, 0, 0, "", {"req"}, "no value\n", 1},
      {"kept value is read but not skipped", {"kept", "4", "req", "2"}, 2, 4, "", {"kept", "4", "2"}, "", 0},
      {"optional value taken", {"opt", "3"}, 3, 0, "", {"3"}, "", 0},
      {"optional value refused", {"opt", "0"}, -1, 0, "", {"opt", "0"}, "", 0},
      {"optional value absent", {"opt"}, -1, 0, "", {"opt"}, "", 0},
      {"three value words", {"three", "a", "b", "c", "d"}, 0, 0, "abc", {"c", "d"}, "", 0},
      {"too few value words", {"three", "a", "b"}, 0, 0, "", {"three", "a", "b"}, "three needed\n", 0},
      {"value carried in the word", {"carry=abcd", "z"}, 0, 0, "abcd", {"carry=abcd", "z"}, "", 0},
      {"short word takes the next word", {"carry=ab", "z"}, 0, 0, "z", {"z"}, "", 0},
      {"family member", {"fam_x"}, 0, 7, "", {"fam_x"}, "", 0},
      {"family without a member acts itself", {"fam_y"}, 0, 1, "", {"fam_y"}, "", 0},
  };
  for (const value_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, because the missing-value row sets the read status to 1.
    g_completion = completion_state{};
    toy t;
    testing::internal::CaptureStdout();
    // The follow-up chain is passed so the test can see the position each row left the pass at.
    run_pass(toy_chain(), &follow_chain(), t, c.words, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console);
    EXPECT_EQ(t.number, c.number);
    EXPECT_EQ(t.kept, c.kept);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.followed, c.followed);
    EXPECT_EQ(g_completion.read_status, c.read_status);
  }
  // Leaves the global as found for later tests.
  g_completion = completion_state{};
}

// The keywords whose value words ran past the end of the words are noted by position,
// whatever kind of value they take; one that got its value, or that takes none, is not.
TEST(OptionEngine, KeywordsLeftWithoutTheirValueAreNoted) {
  const struct {
    // Each case lists the positions expected to be noted for its words.
    const char* name;
    std::vector<std::string_view> words;
    std::vector<std::size_t> noted;
  } cases[] = {
      {"required", {"fam_x", "req"}, {1}},
      {"kept", {"kept"}, {0}},
      {"optional", {"opt", "3", "opt"}, {2}},
      {"too few of three", {"three", "a", "b"}, {0}},
      {"carried in the next word", {"carry"}, {0}},
      {"carried in the word itself", {"carry=abcd"}, {}},
      {"every value given", {"req", "5", "kept", "4", "three", "a", "b", "c", "carry", "z"}, {}},
      {"a word that takes none", {"fam_y"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    toy t;
    testing::internal::CaptureStdout();
    std::vector<std::size_t> noted;
    {
      // Scoped to this block so the record is destroyed, and the global pointer cleared, before
      // the next case.
      const unfinished_keywords unfinished;
      // The explicit <toy> is needed because Target cannot be deduced from nullptr.
      run_pass<toy>(toy_chain(), nullptr, t, c.words, 0);
      for (std::size_t i = 0; i < c.words.size(); ++i)
        if (unfinished.holds(i)) noted.push_back(i);
    }
    // Discards the missing-value messages that the incomplete cases print.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(noted, c.noted);
  }
  // Without a living record nothing is noted, and a new record starts empty.
  toy t;
  testing::internal::CaptureStdout();
  const std::vector<std::string_view> alone = {"req"};
  // No record lives here, so this "req" is noted nowhere.
  run_pass<toy>(toy_chain(), nullptr, t, alone, 0);
  testing::internal::GetCapturedStdout();
  const unfinished_keywords unfinished;
  EXPECT_FALSE(unfinished.holds(0));
  // The unmatched "req" above set the read status, so it is reset here.
  g_completion = completion_state{};
}

}  // namespace
