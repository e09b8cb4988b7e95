// The attribute routines (create, copy, modify, free).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gco/attributes.h"
#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco_test_util.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Builds the exact text printed for an error: a newline, the %GCO_ERR% tag, the code, the routine
// in brackets and gco_error_text of the code. Tests compare captured stdout with it byte for byte.
std::string report(int code, const char* routine) {
  return "\n%GCO_ERR% " + std::to_string(code) + " in Function [" + routine + "]\n [" +
         gco_error_text(code) + "]\n";
}

/// A list of one integer attribute per id.
attributes* int_list(std::vector<int32_t> ids) {
  // args[k].value_args points into values, so both vectors must live until create_attributes
  // returns.
  std::vector<attribute_arg> args(ids.size());
  std::vector<attribute_value_arg> values(ids.size());
  for (std::size_t k = 0; k < ids.size(); ++k) {
    // Values count from 100, so int_list({5, 46241, 7}) gives 5=100, 46241=101, 7=102; the modify
    // tests rely on these numbers.
    values[k].i = static_cast<int32_t>(100 + k);
    args[k].id = ids[k];
    args[k].category = 'a';
    args[k].name = "N";
    args[k].value_type = 'i';
    args[k].value_count = 1;
    args[k].value_args = &values[k];
  }
  return create_attributes(1900, static_cast<int32_t>(ids.size()), args.data());
}

TEST(CreateAttributes, Code1900TextAttributeHoldsACopy) {
  std::string text = "CatiaV5";
  attribute_value_arg v;
  v.t = text.c_str();
  attribute_arg arg;
  arg.id = 30317;
  arg.category = 'k';
  arg.name = "CAD_SOURCE";
  arg.value_type = 't';
  arg.value_count = 1;
  arg.value_args = &v;
  attributes* list = create_attributes(1900, 1, &arg);
  ASSERT_NE(list, nullptr);
  // Changing the caller's string after creation must not reach the stored text, which shows the
  // text was copied.
  text[0] = 'X';
  ASSERT_EQ(list->count, 1);
  const attribute& e = list->entries[0];
  EXPECT_EQ(e.id, 30317);
  EXPECT_EQ(e.category, 'k');
  EXPECT_STREQ(e.name, "CAD_SOURCE");
  EXPECT_EQ(e.value_type, 't');
  EXPECT_EQ(e.value_count, 1);
  EXPECT_STREQ(e.values[0].t, "CatiaV5");
  free_attributes(&list);
  // free_attributes takes the address so that it can set the caller's pointer to NULL.
  EXPECT_EQ(list, nullptr);
}

TEST(CreateAttributes, Code1900EveryLetter) {
  attribute_value_arg c, d, f, i, s, t;
  c.c = 'Q';
  d.d = 2.5;
  f.f = 1.25f;
  i.i = -7;
  s.s = -3;
  t.t = nullptr;  // an empty text
  attribute_arg args[7];
  const char letters[] = {'c', 'd', 'f', 'i', 's', 't', 'z'};
  attribute_value_arg* values[] = {&c, &d, &f, &i, &s, &t, nullptr};
  // Only the id, letter, count and values are set; entry 6 has letter 'z', count 3 and no values.
  for (int k = 0; k < 7; ++k) {
    args[k].id = 10 + k;
    args[k].value_type = letters[k];
    args[k].value_count = k == 6 ? 3 : 1;
    args[k].value_args = values[k];
  }
  attributes* list = create_attributes(1900, 7, args);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->entries[0].values[0].c, 'Q');
  EXPECT_EQ(list->entries[1].values[0].d, 2.5);
  // A float given with 'f' is read back through d; 1.25 is exact in both widths.
  EXPECT_EQ(list->entries[2].values[0].d, 1.25);
  EXPECT_EQ(list->entries[3].values[0].i, -7);
  // A short given with 's' is read back through i.
  EXPECT_EQ(list->entries[4].values[0].i, -3);
  EXPECT_STREQ(list->entries[5].values[0].t, "");
  EXPECT_EQ(list->entries[6].value_count, 3);
  EXPECT_EQ(list->entries[6].values, nullptr);  // a letter without values
  EXPECT_STREQ(list->entries[0].name, "");      // NULL name: empty
  free_attributes(&list);
}

// With code 1902, value_array is a plain array whose element type follows the letter: double for
// 'd', int16_t for 's' and const char* for 't'.
TEST(CreateAttributes, Code1902ArraysOfTheLettersWidth) {
  const double doubles[] = {1.5, -2.5};
  const int16_t shorts[] = {-2, 300};
  const char* texts[] = {"a", nullptr};
  attribute_arg args[3];
  args[0].id = 1000;
  args[0].value_type = 'd';
  args[0].value_count = 2;
  args[0].value_array = doubles;
  args[1].id = 1001;
  args[1].value_type = 's';
  args[1].value_count = 2;
  args[1].value_array = shorts;
  args[2].id = 1002;
  args[2].value_type = 't';
  args[2].value_count = 2;
  args[2].value_array = texts;
  attributes* list = create_attributes(1902, 3, args);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->entries[0].values[1].d, -2.5);
  EXPECT_EQ(list->entries[1].values[0].i, -2);
  EXPECT_EQ(list->entries[1].values[1].i, 300);
  EXPECT_STREQ(list->entries[2].values[0].t, "a");
  // A NULL text in the array is kept as an empty string.
  EXPECT_STREQ(list->entries[2].values[1].t, "");
  free_attributes(&list);
}

TEST(CreateAttributes, LongNamesKeep79Characters) {
  std::string name(100, 'n');
  attribute_arg arg;
  arg.id = 5;
  arg.name = name.c_str();
  attributes* list = create_attributes(1900, 1, &arg);
  ASSERT_NE(list, nullptr);
  // A 100-character name keeps only its first 79 characters.
  EXPECT_EQ(std::string(list->entries[0].name), std::string(79, 'n'));
  free_attributes(&list);
}

TEST(CreateAttributes, UnknownCodeReportsError2AndGivesNull) {
  CaptureStdout();
  EXPECT_EQ(create_attributes(1903), nullptr);
  EXPECT_EQ(GetCapturedStdout(), report(2, "create_attributes"));
  attribute_arg arg;
  CaptureStdout();
  // 1901 is not a create code either, so the call with arguments also gives NULL and error 2.
  EXPECT_EQ(create_attributes(1901, 1, &arg), nullptr);
  EXPECT_EQ(GetCapturedStdout(), report(2, "create_attributes"));
}

TEST(CreateAttributes, CodesZeroAndMinusOneGiveAnEmptyList) {
  for (int code : {0, -1}) {
    attributes* list = create_attributes(code);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->entries, nullptr);
    free_attributes(&list);
  }
}

TEST(CreateAttributes, AllocationFailureAtAnyStepFreesAndReportsError6) {
  attribute_value_arg v[2];
  v[0].t = "one";
  v[1].t = "two";
  attribute_arg args[2];
  for (auto& a : args) {
    a.id = 3;
    a.value_type = 't';
    a.value_count = 2;
    a.value_args = v;
  }
  // Each pass lets a different number of allocations go through before one fails. A list may only
  // come back once fail reaches 7, and every earlier pass must print error 6 and give NULL.
  for (long fail = 0; fail < 8; ++fail) {
    CaptureStdout();
    gco_fail_allocation_after(fail);
    attributes* list = create_attributes(1900, 2, args);
    // Normal allocation comes back before the captured text is read or anything is freed.
    gco_fail_allocation_after(-1);
    std::string out = GetCapturedStdout();
    if (list != nullptr) {
      EXPECT_EQ(out, "");
      free_attributes(&list);
      EXPECT_GE(fail, 7);
    } else {
      EXPECT_EQ(out, report(6, "create_attributes")) << fail;
    }
  }
}

TEST(Bitmap, CopyTurnsTheLetterToTAndCopiesTheWholeMap) {
  const unsigned char map[3] = {0, 0, 0};
  attribute_value_arg v[2];
  v[0].i = 16;
  v[1].map = map;
  attribute_arg arg;
  arg.id = 1;
  arg.value_type = 'i';
  arg.value_count = 2;
  arg.value_args = v;
  attributes* list = create_attributes(1900, 1, &arg);
  ASSERT_NE(list, nullptr);
  attributes* copy = copy_attributes(&list);
  ASSERT_NE(copy, nullptr);
  const attribute& e = copy->entries[0];
  // The list was made with letter 'i', yet the copy reads 't'.
  EXPECT_EQ(e.value_type, 't');
  EXPECT_EQ(e.value_count, 2);
  EXPECT_EQ(e.values[0].i, 16);
  ASSERT_NE(e.values[1].map, nullptr);
  // The copy has its own map buffer at another address, holding the same three bytes.
  EXPECT_NE(e.values[1].map, list->entries[0].values[1].map);
  EXPECT_EQ(std::memcmp(e.values[1].map, map, 3), 0);
  free_attributes(&list);
  free_attributes(&copy);
}

TEST(Bitmap, WrongValueCountIsABadArgument) {
  attribute_value_arg v[3];
  attribute_arg arg;
  arg.id = 1;
  arg.value_type = 't';
  arg.value_count = 3;
  arg.value_args = v;
  CaptureStdout();
  EXPECT_EQ(create_attributes(1900, 1, &arg), nullptr);
  // Id 1 here is given with three values, and the call fails with error 2 and NULL.
  EXPECT_EQ(GetCapturedStdout(), report(2, "create_attributes"));
}

TEST(FixedRecord, EightValuesIntsAndDoubles) {
  attribute_value_arg v[8];
  for (int k = 0; k < 8; ++k) {
    v[k].i = k;
    // Each value sets both i and d; below, positions 1 and 7 are read back as ints and positions 2
    // and 4 as doubles.
    v[k].d = k + 0.5;
  }
  attribute_arg arg;
  arg.id = 2;
  arg.value_type = 't';  // the letter does not change the layout of id 2
  arg.value_count = 8;
  arg.value_args = v;
  attributes* list = create_attributes(1900, 1, &arg);
  ASSERT_NE(list, nullptr);
  attributes* copy = copy_attributes(&list);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->entries[0].values[1].i, 1);
  EXPECT_EQ(copy->entries[0].values[2].d, 2.5);
  EXPECT_EQ(copy->entries[0].values[4].d, 4.5);
  EXPECT_EQ(copy->entries[0].values[7].i, 7);
  free_attributes(&list);
  free_attributes(&copy);
}

TEST(CopyAttributes, MissingListIsError1) {
  attributes* none = nullptr;
  CaptureStdout();
  EXPECT_EQ(copy_attributes(&none), nullptr);
  EXPECT_EQ(GetCapturedStdout(), report(1, "copy_attributes"));
}

TEST(CopyAttributes, EmptyListGivesANewEmptyList) {
  attributes* empty = create_attributes(0);
  attributes* copy = copy_attributes(&empty);
  ASSERT_NE(copy, nullptr);
  // Even an empty source gives a new record, not the same pointer.
  EXPECT_NE(copy, empty);
  EXPECT_EQ(copy->count, 0);
  free_attributes(&empty);
  free_attributes(&copy);
}

TEST(ModifyAttributes, ModeGRemovesEveryEntryWithTheId) {
  attributes* list = int_list({5, 46241, 7});
  attributes* result = modify_attributes(&list, 'g', int32_t{46241});
  ASSERT_EQ(result, list);
  ASSERT_EQ(list->count, 2);
  EXPECT_EQ(list->entries[0].id, 5);
  EXPECT_EQ(list->entries[1].id, 7);
  // The entry left second holds 102, so it is the old third entry, moved up with its value; the
  // order is kept.
  EXPECT_EQ(list->entries[1].values[0].i, 102);
  free_attributes(&list);
}

TEST(ModifyAttributes, ModeGOnAMissingListIsError1AndNull) {
  attributes* none = nullptr;
  CaptureStdout();
  EXPECT_EQ(modify_attributes(&none, 'g', int32_t{1}), nullptr);
  EXPECT_EQ(GetCapturedStdout(), report(1, "modify_attributes"));
}

/// The entries of a list as "id=value" words ("null" for no list).
std::string entries_of(const attributes* list) {
  if (list == nullptr) return "null";
  std::string out;
  for (int32_t k = 0; k < list->count; ++k)
    out += (k > 0 ? " " : "") + std::to_string(list->entries[k].id) + "=" + std::to_string(list->entries[k].values[0].i);
  return out;
}

TEST(ModifyAttributes, ModesCAndEqualsCopyAList) {
  // Lists of int_list (the values count from 100). 'c' appends copies to the list's own
  // record; '=' replaces the list by a new copy.
  enum class from { other, itself, none, empty };
  enum class record { kept, replaced, none };
  struct row {
    const char* name;
    bool has_list;
    std::vector<int32_t> list;
    char mode;
    from source;
    std::string console;  ///< the reports, in order
    std::string after;    ///< the list afterwards
    record kept;
  };
  const std::string e1 = report(1, "modify_attributes");
  const std::string e7 = report(7, "modify_attributes");
  const row rows[] = {
      {"c appends copies", true, {1000, 1001}, 'c', from::other, "", "1000=100 1001=101 2000=100", record::kept},
      {"c from the list into itself", true, {11, 12}, 'c', from::itself, "", "11=100 12=101 11=100 12=101", record::kept},
      {"c without a list", false, {}, 'c', from::other, e1, "null", record::none},
      {"c from a missing source", true, {8}, 'c', from::none, e7, "8=100", record::kept},
      {"c from an empty source", true, {8}, 'c', from::empty, "", "8=100", record::kept},
      {"= without a list copies", false, {}, '=', from::other, "", "2000=100", record::replaced},
      {"= from the list itself", true, {8, 9}, '=', from::itself, "", "8=100 9=101", record::replaced},
      {"= from a missing source", true, {8}, '=', from::none, e1, "8=100", record::kept},
      {"= from a missing source without a list", false, {}, '=', from::none, e1 + e1, "null", record::none},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // With from::itself the source is &list, so the routine reads from the very list it changes.
    // In the 'c' row the list ends as 11 12 11 12, so only the two entries present before the call
    // were copied.
    attributes* list = r.has_list ? int_list(r.list) : nullptr;
    attributes* before = list;
    attributes* other = r.source == from::other ? int_list({2000})
                        : r.source == from::empty ? create_attributes(0)
                                                  : nullptr;
    attributes** source = r.source == from::itself ? &list : &other;
    CaptureStdout();
    // The return value is not checked; the rows judge the list pointer and the printed reports.
    modify_attributes(&list, r.mode, source);
    EXPECT_EQ(GetCapturedStdout(), r.console);
    EXPECT_EQ(entries_of(list), r.after);
    // kept means the list was changed in place at its old address; replaced means a new record,
    // distinct from both the old list and the source.
    if (r.kept == record::kept) {
      EXPECT_EQ(list, before);
    }
    if (r.kept == record::replaced) {
      EXPECT_NE(list, nullptr);
      EXPECT_NE(list, before);
      EXPECT_NE(list, other);
    }
    // Only lists that exist are freed, because free_attributes on NULL prints error 1 (see
    // FreeAttributes below).
    for (attributes** l : {&list, &other})
      if (*l != nullptr) free_attributes(l);
  }
}

TEST(ModifyAttributes, ModeEAppendsOneEntry) {
  attributes* list = int_list({4});
  attributes* one = int_list({77});
  // Mode 'e' appends one attribute given by pointer. Below, a NULL attribute gives error 7 and a
  // missing list gives error 1.
  modify_attributes(&list, 'e', &one->entries[0]);
  ASSERT_EQ(list->count, 2);
  EXPECT_EQ(list->entries[1].id, 77);
  CaptureStdout();
  modify_attributes(&list, 'e', static_cast<const attribute*>(nullptr));
  EXPECT_EQ(GetCapturedStdout(), report(7, "modify_attributes"));
  attributes* none = nullptr;
  CaptureStdout();
  modify_attributes(&none, 'e', &one->entries[0]);
  EXPECT_EQ(GetCapturedStdout(), report(1, "modify_attributes"));
  free_attributes(&list);
  free_attributes(&one);
}

TEST(ModifyAttributes, BadModeIsError3) {
  attributes* list = int_list({6});
  CaptureStdout();
  // An unknown mode gives error 3 and returns the list as it was.
  EXPECT_EQ(modify_attributes(&list, 'x', &list), list);
  EXPECT_EQ(GetCapturedStdout(), report(3, "modify_attributes"));
  CaptureStdout();
  // A known mode with an argument of the wrong kind (an int for 'c') is also error 3.
  modify_attributes(&list, 'c', int32_t{4});
  EXPECT_EQ(GetCapturedStdout(), report(3, "modify_attributes"));
  free_attributes(&list);
}

TEST(ModifyAttributes, AllocationFailureLeavesTheListAsItWas) {
  attributes* list = int_list({3, 4});
  attributes* source = int_list({5});
  for (long fail = 0; fail < 2; ++fail) {
    CaptureStdout();
    gco_fail_allocation_after(fail);
    modify_attributes(&list, 'c', &source);
    gco_fail_allocation_after(-1);
    EXPECT_EQ(GetCapturedStdout(), report(6, "modify_attributes"));
    // Whichever allocation fails, the list keeps its two entries; nothing is half appended.
    EXPECT_EQ(list->count, 2);
  }
  free_attributes(&list);
  free_attributes(&source);
}

TEST(FreeAttributes, MissingListIsError1) {
  attributes* none = nullptr;
  CaptureStdout();
  free_attributes(&none);
  EXPECT_EQ(GetCapturedStdout(), report(1, "free_attributes"));
}

TEST(FreeAttribute, FreesTheValuesOfOneEntry) {
  attributes* list = int_list({3});
  free_attribute(&list->entries[0]);
  // Only the values of the entry are freed and set to NULL; the entry stays in the list, and the
  // list can still be freed below.
  EXPECT_EQ(list->entries[0].values, nullptr);
  CaptureStdout();
  free_attribute(nullptr);
  EXPECT_EQ(GetCapturedStdout(), report(1, "free_attribute"));
  free_attributes(&list);
}

TEST(NumAlloc, GetAndSet) {
  gco_entity table[2]{};
  int32_t value = -1;
  // An entity with no attribute list reads as 0.
  get_num_alloc(table, 0, &value);
  EXPECT_EQ(value, 0);
  set_num_alloc(table, 0, 6);  // no list: mode '='
  get_num_alloc(table, 0, &value);
  EXPECT_EQ(value, 6);
  set_num_alloc(table, 0, 9);  // replaces the value
  get_num_alloc(table, 0, &value);
  EXPECT_EQ(value, 9);
  // Setting the value twice leaves one entry, named NUM_ALLOC with category 'k'.
  EXPECT_EQ(table[0].attributes->count, 1);
  EXPECT_STREQ(table[0].attributes->entries[0].name, "NUM_ALLOC");
  EXPECT_EQ(table[0].attributes->entries[0].category, 'k');
  table[1].attributes = int_list({5});
  // When the entity already has a list, the value is appended. get_num_alloc then finds it among
  // the other entries and reads 2.
  set_num_alloc(table, 1, 2);  // appended with mode 'c'
  EXPECT_EQ(table[1].attributes->count, 2);
  get_num_alloc(table, 1, &value);
  EXPECT_EQ(value, 2);
  free_attributes(&table[0].attributes);
  free_attributes(&table[1].attributes);
}

}  // namespace
