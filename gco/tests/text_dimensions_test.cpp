// Text and dimensions: text, dimension, dimension2 and the segment item. Payload tables in
// both encodings, the create codes, and the edge cases of counts, versions and blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gco/text_dimensions.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

// Each TEST_P below runs once per encoding, text and binary.
class Texts : public testing::TestWithParam<gco_encoding> {};
INSTANTIATE_TEST_SUITE_P(Encodings, Texts, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

/// A text record payload: one list {5, 6}, point, codes, params, an identity matrix but
/// for one value, value 9 and `name`.
void put_text_record(gco_value_writer& w, const std::string& name) {
  // The first int is the list count and the second the number of values in that list.
  put_ints(w, {1, 2, 5, 6});
  put_doubles(w, {1, 2, 3});
  // The third code byte is zero, so codes are compared with an explicit length and never as a C
  // string.
  for (int c : {'c', 'm', '\0', 'y'}) w.put_byte(c);
  put_doubles(w, {7, 6, 5, 4, 3, 2, 1});
  put_doubles(w, {1, 0.5, 0, 0, 1, 0, 0, 0, 1});
  w.put_int(9);
  w.put_string(name);
}

// Each payload is the int 3 followed by one text record. The name is cut to its first 19
// characters, so a 25-letter name keeps A through S, and an empty name stays empty. free_text also
// sets the caller's pointer to NULL.
TEST_P(Texts, TextPayloads) {
  struct text_case {
    const char* name;
    std::string text_name;
    const char* kept;
  } cases[] = {
      {"a short name", "LABEL", "LABEL"},
      {"25 characters keep 19", "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRS"},
      {"an empty name", "", ""},
  };
  for (const text_case& c : cases) {
    auto r = read_payload<text>(GetParam(), [&](gco_value_writer& w) {
      w.put_int(3);
      put_text_record(w, c.text_name);
    }, get_text);
    ASSERT_EQ(r.status, 0) << c.name;
    const text* t = r.record;
    EXPECT_EQ(t->type, 4);
    ASSERT_EQ(t->list_count, 1);
    ASSERT_EQ(t->lists[0].count, 2);
    EXPECT_EQ(t->lists[0].values[1], 6);
    EXPECT_EQ(t->point[2], 3);
    EXPECT_EQ(std::string(t->codes, 4), std::string("cm\0y", 4));
    EXPECT_EQ(t->params[0], 7);
    EXPECT_EQ(t->matrix[1], 0.5);  // the matrix read, not the identity of the create code
    EXPECT_EQ(t->value, 9);
    EXPECT_STREQ(t->name, c.kept) << c.name;
    free_text(&r.record);
    EXPECT_EQ(r.record, nullptr);
  }
}

// Each payload breaks a text record at a different place. Every one must fail with a single logged
// line and no record left behind.
TEST_P(Texts, ABadTextRecordStoresNothing) {
  struct bad_case {
    const char* name;
    payload_writer_fn put;
  } cases[] = {
      {"cut in the matrix", [](gco_value_writer& w) {
         // One empty list, then the point and the codes. Only nine doubles follow; seven of them
         // fill the params, so the matrix ends after two values.
         put_ints(w, {1, 0});
         put_doubles(w, {1, 2, 3});
         for (int c : {'l', 'b', '\0', 'n'}) w.put_byte(c);
         put_doubles(w, {0, 0, 0, 0, 0, 0, 0, 1, 0});
       }},
      {"a list count beyond the file", [](gco_value_writer& w) { put_ints(w, {1, 1000000}); }},
      {"a list beyond the file", [](gco_value_writer& w) { put_ints(w, {1, 1, 1000000, 1}); }},
  };
  for (const bad_case& c : cases) {
    auto r = read_payload<text>(GetParam(), c.put, get_text);
    EXPECT_EQ(r.status, -1) << c.name;
    EXPECT_EQ(r.record, nullptr) << c.name;
    EXPECT_EQ(r.lines, std::vector<std::string>({"Error in creation of text object"})) << c.name;
  }
}

/// The dimension payload up to and including n, with a style whose first text is
/// `style_text`.
void put_dimension_head(gco_value_writer& w, int32_t n, const std::string& style_text = "+-") {
  // 11 becomes value1.
  put_ints(w, {5, 11, 12});
  // style
  w.put_int(21);
  for (int c : {'y', 'n', 'n', 'y'}) w.put_byte(c);
  put_ints(w, {22, 23});
  for (int c : {'s', '.', 'y'}) w.put_byte(c);
  w.put_string(style_text);
  w.put_byte('n');
  w.put_string("MM");
  w.put_string("IN");
  w.put_int(24);
  w.put_byte('y');
  put_doubles(w, {1.5, 5.0});
  // 13 becomes the dimension's value3, and n is the element count that sizes values1, values2 and
  // values3.
  w.put_int(13);
  w.put_int(n);
}

// With n 2 the three lists take two values each, in the file order values1, values3, values2, so
// values2[1] is the sixth value, 6. The style text "ABCDEFGHIJ" is cut to seven characters.
TEST_P(Texts, ADimensionOfTwoElements) {
  auto r = read_payload<dimension>(GetParam(), [](gco_value_writer& w) {
    put_dimension_head(w, 2, "ABCDEFGHIJ");
    w.put_double(2.5);
    put_doubles(w, {1, 2, 3, 4, 5, 6});  // values1, values3, values2
    // Five blocks of 8 presence values: a text in block 2 slot 1 and block 5 slot 7.
    for (int block = 0; block < 5; ++block) {
      for (int slot = 0; slot < 8; ++slot) {
        // A presence value of 7 marks a slot followed by a text, and 0 an empty slot. Block 2
        // fills texts2 and block 5 fills texts5.
        const bool present = (block == 1 && slot == 1) || (block == 4 && slot == 7);
        w.put_int(present ? 7 : 0);
        if (present) put_text_record(w, block == 1 ? "B2" : "B5");
      }
    }
    for (int label = 0; label < 10; ++label) {
      // Ten labels follow with presence 1 or 0; only the last one carries a text.
      w.put_int(label == 9 ? 1 : 0);
      if (label == 9) put_text_record(w, "LAST");
    }
    put_doubles(w, {0.25, -0.25});
    w.put_byte('n');
    w.put_int(0);  // no vec4_a items: the next count follows at once
    // One vec4_b item of three flag bytes and four reals comes next, then one vec5 item of three
    // bytes and five reals. An int4 count of 2 with four ints per item follows, so int4_list[1]
    // holds 5 through 8.
    w.put_int(1);
    for (int c : {'a', 'b', 'c'}) w.put_byte(c);
    put_doubles(w, {1, 2, 3, 4});
    w.put_int(1);
    for (int c : {'d', 'e', 'f'}) w.put_byte(c);
    put_doubles(w, {1, 2, 3, 4, 5});
    put_ints(w, {2, 1, 2, 3, 4, 5, 6, 7, 8});
  }, get_dimension);
  ASSERT_EQ(r.status, 0);
  const dimension* d = r.record;
  EXPECT_EQ(d->type, 0);
  EXPECT_EQ(d->value1, 11);
  EXPECT_EQ(d->value3, 13);
  EXPECT_EQ(d->count, 2);
  EXPECT_EQ(d->value, 2.5);
  EXPECT_EQ(d->values1[1], 2);
  EXPECT_EQ(d->values3[0], 3);
  EXPECT_EQ(d->values2[1], 6);  // the third list of the file
  EXPECT_STREQ(d->style->text1, "ABCDEFG");
  EXPECT_STREQ(d->style->text3, "IN");
  EXPECT_EQ(d->style->value3, 24);
  EXPECT_EQ(d->texts1[1], nullptr);
  ASSERT_NE(d->texts2[1], nullptr);
  EXPECT_STREQ(d->texts2[1]->name, "B2");
  EXPECT_STREQ(d->texts5[7]->name, "B5");
  EXPECT_STREQ(d->labels[9]->name, "LAST");
  EXPECT_EQ(d->labels[0], nullptr);
  EXPECT_EQ(d->flag, 'n');
  EXPECT_EQ(d->vec4_count_a, 0);
  EXPECT_EQ(d->vec4_list_a, nullptr);
  EXPECT_EQ(d->vec4_list_b[0]->flags[2], 'c');
  EXPECT_EQ(d->vec4_list_b[0]->reals[3], 4);
  EXPECT_EQ(d->vec5_list[0]->reals[4], 5);
  EXPECT_EQ(d->int4_list[1]->values[3], 8);
  free_dimension(&r.record);
}

// Every bad count, wherever it falls, must leave no record; only a nonzero status is required
// here.
TEST_P(Texts, BadDimensionCountsLeaveNoRecord) {
  // Builds a payload with no elements, value 1, ten empty labels, two reals and flag 'y'. Then
  // comes `a` as the vec4_a count, followed by zero counts for the other three lists. The inner
  // lambda copies `a`, so each case keeps its own count.
  auto after_lists = [](int32_t a) {
    return [=](gco_value_writer& w) {
      put_dimension_head(w, 0);
      w.put_double(1);
      for (int label = 0; label < 10; ++label) w.put_int(0);
      put_doubles(w, {0, 0});
      w.put_byte('y');
      put_ints(w, {a, 0, 0, 0});
    };
  };
  struct bad_case {
    const char* name;
    payload_writer_fn put;
  } cases[] = {
      {"a negative element count", [](gco_value_writer& w) { put_dimension_head(w, -1); }},
      {"an element count beyond the file", [](gco_value_writer& w) { put_dimension_head(w, 100000000); }},
      {"a negative item count", after_lists(-1)},
      {"an item count beyond the file", after_lists(1000000)},
      {"a label text cut off", [](gco_value_writer& w) {
         // Label 0 is marked present, but its text record stops after one list count and one value
         // count.
         put_dimension_head(w, 0);
         w.put_double(1);
         put_ints(w, {1, 1, 2});
       }},
  };
  for (const bad_case& c : cases) {
    auto r = read_payload<dimension>(GetParam(), c.put, get_dimension);
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_EQ(r.record, nullptr) << c.name;
  }
}

/// A dimension2 payload of record version `version` whose header presence value is
/// `presence` (a header follows for 1, with `styles` styles: 1 or 2), and two elements.
void put_dimension2(gco_value_writer& w, int32_t version, int32_t presence, int32_t styles) {
  // The version decides below whether a value follows the element count. 32 becomes value2.
  put_ints(w, {version, 31, 32});
  w.put_int(presence);
  // Only presence 1 brings a header. Any other value, 2 included, means none, and `styles` is then
  // ignored.
  const int32_t header = presence == 1 ? styles : 0;
  if (header > 0) {
    put_ints(w, {1, 2, 3});
    // Both style slots are always written: 1 followed by a style, or 5 for an absent second style.
    for (int style = 0; style < 2; ++style) {
      const bool present = style == 0 || header == 2;
      w.put_int(present ? 1 : 5);
      if (present) {
        put_ints(w, {1, 2, 3, 4});
        for (int c : {'l', '.', 'y', 'n'}) w.put_byte(c);
        put_ints(w, {5, 6});
        // The record keeps only seven characters of this text, "MILLIME".
        w.put_string("MILLIMETRE");
      }
    }
    put_ints(w, {4, 5, 6});
    w.put_double(0.5);
  }
  // 33 is value3 and 2 is the element count. From version 8 on, the value 8.5 follows.
  put_ints(w, {33, 2});
  if (version >= 8) w.put_double(8.5);
  // A second style raises the values per element from three to five, so the doubles run 0 to 5 or
  // 0 to 9, and values3[1] then reads 5 or 7.
  const int per_element = header == 2 ? 5 : 3;
  for (int k = 0; k < 2 * per_element; ++k) w.put_double(k);
  // one item with one entry whose list is absent
  put_ints(w, {1, 41, 42, 1});
  // The middle 0 marks the entry's list absent.
  put_ints(w, {51, 0, 52});
  for (int k = 0; k < 8; ++k) w.put_double(k);
  put_ints(w, {53, 54});
  // The entry keeps only the first 15 characters of this text.
  w.put_string("ENTRY TEXT LONGER THAN 15");
  w.put_int(55);
  w.put_double(5.5);
  // Tail presence is 0 for tail_a and 1 for tail_b. The last int of tail_b, 5, becomes its value5.
  put_ints(w, {0, 1});
  put_ints(w, {1, 2});
  w.put_double(1);
  put_ints(w, {3, 4});
  w.put_double(2);
  w.put_int(5);
  put_doubles(w, {1, 2, 3});
  for (int c : {'a', 'b', 'c', 'd', 'e', 'f'}) w.put_byte(c);
  w.put_double(4);
  for (int k = 0; k < 9; ++k) w.put_double(k);
  put_ints(w, {43, 44});
  w.put_double(4.5);
  // The item's tail_a is present, with value5 65 and a list of the two values 7 and 8. The 0 after
  // it leaves tail_b absent.
  put_ints(w, {1, 61});
  put_doubles(w, {1, 2, 3});
  put_ints(w, {62, 63, 64, 65});
  w.put_double(6.5);
  put_ints(w, {2, 7, 8});
  w.put_int(0);
  put_doubles(w, {0.125, 0.375});
  w.put_byte('y');
  // segments: kinds 0, 7 and 3
  w.put_int(3);
  put_ints(w, {1, 0});
  // The four reals of the first segment are stored as {10, 11, 13, 12, 0}. The last segment keeps
  // ref 99 and its count of -4 exactly as written.
  put_doubles(w, {10, 11, 12, 13});
  w.put_byte('s');
  put_ints(w, {2, 3, 4});
  w.put_double(1);
  w.put_int(0);
  put_ints(w, {2, 7});
  w.put_byte('t');
  put_ints(w, {5, 6, 7});
  w.put_double(2);
  put_ints(w, {2, 70, 71});
  put_ints(w, {3, 3, 99});
  w.put_byte('u');
  put_ints(w, {0, 0, 0});
  w.put_double(3);
  w.put_int(-4);
  // one reference item, no quadruples
  w.put_int(1);
  put_ints(w, {1, 2, 3, 4});
  w.put_byte('r');
  put_doubles(w, {1, 2, 3});
  // The ints 5 to 9 end in value9 9, and the three reals after them form reals2.
  put_ints(w, {5, 6, 7, 8, 9});
  put_doubles(w, {4, 5, 6});
  put_ints(w, {1, 10});
  // An int4 count of -1 is stored as is, and no list follows it.
  w.put_int(-1);
}

// Versions 7 and 8 differ only in the 8.5 value. Presence 2 gives no header even though that case
// asks for two styles.
TEST_P(Texts, Dimension2Payloads) {
  struct d2_case {
    const char* name;
    int32_t version;
    int32_t presence;
    int32_t styles;
  } cases[] = {
      {"version 7 has no value", 7, 1, 1},
      {"version 8 has a value", 8, 1, 1},
      {"a second style gives five values per element", 8, 1, 2},
      {"a presence value of 2 means no header", 9, 2, 2},
      {"no header", 8, 0, 1},
  };
  for (const d2_case& c : cases) {
    auto r = read_payload<dimension2>(
        GetParam(), [&](gco_value_writer& w) { put_dimension2(w, c.version, c.presence, c.styles); }, get_dimension2);
    // Recomputes the header size the payload writer used, to know which optional parts must exist.
    const int32_t header = c.presence == 1 ? c.styles : 0;
    ASSERT_EQ(r.status, 0) << c.name;
    const dimension2* d = r.record;
    EXPECT_EQ(d->type, 37);
    EXPECT_EQ(d->value2, 32);
    EXPECT_EQ(d->value3, 33);
    EXPECT_EQ(d->value, c.version >= 8 ? 8.5 : 0.0) << c.name;
    EXPECT_EQ(d->header != nullptr, header > 0) << c.name;
    const bool five = header == 2;
    EXPECT_EQ(d->values4 != nullptr, five) << c.name;
    EXPECT_EQ(d->values3[1], five ? 7 : 5) << c.name;
    if (five) {
      EXPECT_EQ(d->values5[1], 9);
      EXPECT_STREQ(d->header->style2->text, "MILLIME");
    }
    ASSERT_EQ(d->item_count, 1);
    const dimension2_item* item = d->items[0];
    EXPECT_EQ(item->value2, 42);
    ASSERT_EQ(item->entry_count, 1);
    const dimension2_entry* e = item->entries[0];
    EXPECT_EQ(e->list, nullptr);  // presence 0: the list is released
    EXPECT_STREQ(e->text, "ENTRY TEXT LONG");
    EXPECT_EQ(e->tail_a, nullptr);
    ASSERT_NE(e->tail_b, nullptr);
    EXPECT_EQ(e->tail_b->value5, 5);
    EXPECT_EQ(std::string(item->flags, 6), "abcdef");
    EXPECT_EQ(item->matrix[8], 8);
    ASSERT_NE(item->tail_a, nullptr);
    EXPECT_EQ(item->tail_a->value5, 65);
    EXPECT_EQ(item->tail_a->values[1], 8);
    EXPECT_EQ(item->tail_b, nullptr);
    EXPECT_EQ(d->real2, 0.375);
    ASSERT_EQ(d->segment_count, 3);
    const segment_item* s0 = d->segments[0];
    EXPECT_EQ(std::vector<double>(s0->reals, s0->reals + 5), std::vector<double>({10, 11, 13, 12, 0}));
    EXPECT_EQ(s0->flag, 's');
    EXPECT_EQ(s0->values, nullptr);
    const segment_item* s7 = d->segments[1];  // no kind field: straight to the flag
    EXPECT_EQ(s7->flag, 't');
    EXPECT_EQ(s7->values[1], 71);
    EXPECT_EQ(d->segments[2]->ref, 99);
    EXPECT_EQ(d->segments[2]->count, -4);
    EXPECT_EQ(d->refs[0]->value9, 9);
    EXPECT_EQ(d->refs[0]->reals2[2], 6);
    EXPECT_EQ(d->int4_count, -1);
    EXPECT_EQ(d->int4_list, nullptr);
    free_dimension2(&r.record);
  }
}

// Unlike a dimension, a dimension2 that fails after its fixed part still comes back. Here the
// payload is version 8, value1 1, value2 2, presence 0, value3 3, and one element with value 1 and
// three values, followed by an item count beyond the file. The record keeps those early fields,
// has no items, and must be freed.
TEST_P(Texts, ADimension2KeepsItsRecordAfterALaterFailure) {
  auto r = read_payload<dimension2>(GetParam(), [](gco_value_writer& w) {
    put_ints(w, {8, 1, 2, 0, 3, 1});
    w.put_double(1);
    put_doubles(w, {1, 2, 3});
    w.put_int(1000000);  // items beyond the file
  }, get_dimension2);
  EXPECT_EQ(r.status, -1);
  ASSERT_NE(r.record, nullptr);
  EXPECT_EQ(r.record->value1, 1);
  EXPECT_EQ(r.record->values3[0], 3);
  EXPECT_EQ(r.record->items, nullptr);
  free_dimension2(&r.record);
}

// Code -1 gives defaults, and 0 gives a zeroed record with no lists. Unknown code 501 prints error
// 2 yet returns a typed record.
TEST(TextCreateCodes, TheDefaultsTheEmptyRecordAndUnknownCodes) {
  text* t = create_text(-1);
  EXPECT_EQ(std::string(t->codes, 4), std::string("lb\0n", 4));
  EXPECT_EQ(t->params[3], 2.5);
  EXPECT_EQ(t->matrix[4], 1);
  EXPECT_EQ(t->lists, nullptr);
  text* empty = create_text(0);
  EXPECT_EQ(empty->matrix[0], 0);
  EXPECT_EQ(empty->codes[0], 0);
  text* unknown = nullptr;
  EXPECT_EQ(stdout_of([&] { unknown = create_text(501); }), gco_err(2, "create_text"));
  EXPECT_EQ(unknown->type, 4);
  for (text** p : {&t, &empty, &unknown}) free_text(p);

  // The second argument is the element count; with 3, values2[2] exists and is zero. The fill code
  // takes counts and a style by value, and its items get the flags "yyy" for vec4_a, "ynn" for
  // vec4_b and "yyy" for vec5. Code 0 leaves the style NULL. A count of -1 makes create_dimension
  // print error 2 and return NULL.
  dimension* d = create_dimension(-1, 3);
  EXPECT_EQ(d->count, 3);
  EXPECT_EQ(d->values2[2], 0);
  EXPECT_EQ(d->texts5[11], nullptr);
  EXPECT_EQ(d->labels[9], nullptr);
  EXPECT_EQ(d->value, 1.0);
  EXPECT_EQ(d->flag, 'y');
  EXPECT_STREQ(d->style->text1, "+-");
  EXPECT_STREQ(d->style->text2, "MM");
  EXPECT_STREQ(d->style->text3, "IN");
  EXPECT_EQ(d->style->value2, 3);
  EXPECT_EQ(std::string(d->style->flags2, 3), "s.y");
  EXPECT_EQ(d->style->real2, 5.0);
  dimension_style style{};
  dimension* filled = create_dimension(dimension_fill, 2, 1, 2, 1, 1, 1, 0, 0, style, 0, 0, 0, 'y');
  EXPECT_EQ(std::string(filled->vec4_list_a[1]->flags, 3), "yyy");
  EXPECT_EQ(std::string(filled->vec4_list_b[0]->flags, 3), "ynn");
  EXPECT_EQ(std::string(filled->vec5_list[0]->flags, 3), "yyy");
  EXPECT_EQ(filled->int4_list[0]->values[3], 0);
  dimension* empty_d = create_dimension(0);
  EXPECT_EQ(empty_d->style, nullptr);
  EXPECT_EQ(stdout_of([&] { EXPECT_EQ(create_dimension(-1, -1), nullptr); }), gco_err(2, "create_dimension"));
  for (dimension** p : {&d, &filled, &empty_d}) free_dimension(p);
}

TEST(TextCreateCodes, Dimension2Codes) {
  // Codes 0 and 1 set value1 to -1, and the negative codes set it to 0. Codes 1 and -2 add a
  // header with only style1: blank for 1, and "MM", "l.yn" and 0.5 for -2.
  struct d2_code {
    int32_t code;
    int32_t value1;
    bool header;
  } codes[] = {{0, -1, false}, {1, -1, true}, {-1, 0, false}, {-2, 0, true}};
  for (const d2_code& c : codes) {
    dimension2* d = create_dimension2(c.code);
    EXPECT_EQ(d->value1, c.value1) << c.code;
    EXPECT_EQ(d->value2, -1);
    EXPECT_EQ(d->flag, 'n');
    ASSERT_EQ(d->header != nullptr, c.header) << c.code;
    if (c.header) {
      EXPECT_EQ(d->header->style2, nullptr);
      EXPECT_STREQ(d->header->style1->text, c.code == -2 ? "MM" : "");
      EXPECT_EQ(std::string(d->header->style1->codes, 4), c.code == -2 ? "l.yn" : "    ");
      EXPECT_EQ(d->header->real, c.code == -2 ? 0.5 : 0.0);
    }
    free_dimension2(&d);
  }
  dimension2* unknown = nullptr;
  // Code 3 prints error 2 but still returns a typed record.
  EXPECT_EQ(stdout_of([&] { unknown = create_dimension2(3); }), gco_err(2, "create_dimension2"));
  EXPECT_EQ(unknown->type, 37);
  free_dimension2(&unknown);
  dimension2_item* item = create_dimension2_item(0);
  EXPECT_EQ(std::string(item->flags, 6), std::string("\0\0\0yn\0", 6));
  free_dimension2_item(&item);
  // The item creator reports under the name create_dimension2, and whatever it returns goes
  // through free_dimension2_item.
  EXPECT_EQ(stdout_of([&] { item = create_dimension2_item(1); }), gco_err(2, "create_dimension2"));
  free_dimension2_item(&item);
  // Code 0 gives an entry with an empty list, freed here part by part with gco_free.
  dimension2_entry* entry = create_dimension2_entry(0);
  ASSERT_NE(entry->list, nullptr);
  EXPECT_EQ(entry->list->count, 0);
  gco_free(entry->list);
  gco_free(entry);
  // With allocation set to fail after one, create_dimension2_entry prints error 6 and returns NULL
  // rather than an entry without its list.
  gco_fail_allocation_after(1);  // the entry's list
  EXPECT_EQ(stdout_of([&] { EXPECT_EQ(create_dimension2_entry(0), nullptr); }), gco_err(6, "create_dimension2"));
  gco_fail_allocation_after(-1);
}

}  // namespace
