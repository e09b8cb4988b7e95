// Field schemas: one record of every field kind read in both encodings, counts of 0 or
// below, counts that cannot be right, versions, the create codes and deep copies, and
// the writer and comparison over the same table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "gco/record_schema.h"
#include "gco/writer/record_schema_writer.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

// The record that item_schema describes. In the stream it is an int32 followed by a text, in that
// order, as put_sample writes each item.
struct item {
  int32_t number;
  char* text;
};

// Every member except type is reached through sample_fields. The test expects type to hold the
// schema's type_code (99) after a read or a create.
struct sample {
  int32_t type;
  int32_t ints[2];
  int16_t small16;
  int32_t byte_value;
  char flags[3];
  double direction[3];
  char* name;
  char short_name[8];
  item one;
  item* nested;
  int32_t list_count;
  int32_t* list;
  double* reals;
  char** texts;
  int32_t item_count;
  item** items;
  int32_t point_count;
  double* points;
  int32_t entry_count;
  item* entries;
  int32_t strict_count;
  int32_t* strict;
  double late;
};

// The order of the entries is the order in which values are read from the stream and written back
// to it.
constexpr gco_field item_fields[] = {
    {.kind = gco_field_kind::int32, .at = offsetof(item, number)},
    {.kind = gco_field_kind::text, .at = offsetof(item, text)},
};
// The read_message is the progress line that a failed item read prints. When an item inside a
// sample fails, this line comes before the sample's own line.
constexpr gco_schema item_schema = {
    .name = "item", .size = sizeof(item), .fields = item_fields, .fill_code = 77,
    .create_name = "create_item", .read_message = "Error in creation of item structure\n"};

// Values are read in this table's order, and put_sample must match it. list_count is read once,
// before list, and reals and texts reuse it because their count_from is field. points holds
// per_item 3 doubles for each counted point. A count of entries above count_max 100, or a negative
// strict count, fails the read. Counting from zero, late is field 16, and it is present only for
// version 8 and later.
constexpr gco_field sample_fields[] = {
    {.kind = gco_field_kind::int32, .at = offsetof(sample, ints), .fixed = 2},
    {.kind = gco_field_kind::int16, .at = offsetof(sample, small16)},
    {.kind = gco_field_kind::byte, .at = offsetof(sample, byte_value)},
    {.kind = gco_field_kind::byte_char, .at = offsetof(sample, flags), .fixed = 3},
    {.kind = gco_field_kind::float64, .at = offsetof(sample, direction), .fixed = 3, .scale_to_unit = true},
    {.kind = gco_field_kind::text, .at = offsetof(sample, name), .required = true},
    {.kind = gco_field_kind::text_in_place, .at = offsetof(sample, short_name), .fixed = 8},
    {.kind = gco_field_kind::embedded, .at = offsetof(sample, one), .schema = &item_schema},
    {.kind = gco_field_kind::record, .at = offsetof(sample, nested), .schema = &item_schema},
    {.kind = gco_field_kind::int32_run, .at = offsetof(sample, list), .count_at = offsetof(sample, list_count)},
    {.kind = gco_field_kind::float64_run, .at = offsetof(sample, reals),
     .count_from = gco_count_from::field, .count_at = offsetof(sample, list_count)},
    {.kind = gco_field_kind::text_run, .at = offsetof(sample, texts),
     .count_from = gco_count_from::field, .count_at = offsetof(sample, list_count)},
    {.kind = gco_field_kind::record_run, .at = offsetof(sample, items), .schema = &item_schema,
     .count_at = offsetof(sample, item_count)},
    {.kind = gco_field_kind::float64_run, .at = offsetof(sample, points), .count_at = offsetof(sample, point_count),
     .per_item = 3},
    {.kind = gco_field_kind::embedded_run, .at = offsetof(sample, entries), .schema = &item_schema,
     .count_at = offsetof(sample, entry_count), .count_max = 100},
    {.kind = gco_field_kind::int32_run, .at = offsetof(sample, strict), .count_at = offsetof(sample, strict_count),
     .negative_fails = true},
    {.kind = gco_field_kind::float64, .at = offsetof(sample, late), .since = 8},
};

// Sets late to 1.5 for create code -1 and to 0.0 for every other code. The create test checks
// both.
void sample_init(void* record, int16_t code) {
  static_cast<sample*>(record)->late = code == -1 ? 1.5 : 0.0;
}

// A create with code 2600, the fill_code, copies from a source record. A create with 2601 reports
// error 2 under create_name and still returns a record.
constexpr gco_schema sample_schema = {
    .name = "sample", .size = sizeof(sample), .type_code = 99, .fields = sample_fields, .fill_code = 2600,
    .create_name = "create_sample", .read_message = "Error in creation of sample object\n", .init = sample_init};

/// The fixed values of a sample, up to its texts.
void put_head(gco_value_writer& w) {
  // The third value goes to the int16 field. 0x12345 keeps only its low 16 bits, so small16 reads
  // back as 0x2345.
  put_ints(w, {7, -8, 0x12345});
  w.put_byte(200);
  for (int b : {'a', 'b', 'c'}) w.put_byte(b);
  // This vector has length 5, so scale_to_unit makes it (0, 3*0.2, 4*0.2).
  put_doubles(w, {0, 3, 4});
  w.put_string("a name, with a comma");
  // Seventeen characters go into an 8-byte in-place field. Only "longer " (7 characters plus the
  // terminator) is kept.
  w.put_string("longer than seven");
}

/// A sample cut off inside its embedded record.
void put_cut_in_nested(gco_value_writer& w) {
  put_head(w);
  // Only the embedded item's number is written. The read then runs out while reading the item's
  // text.
  w.put_int(1);
}

/// The payload of a sample with `lists` list entries, `items` records and `entries`
/// embedded records (at most 4 of each are written: a larger count runs past the file).
void put_sample(gco_value_writer& w, int32_t lists, int32_t items, int32_t entries, int32_t version = 8) {
  put_head(w);
  w.put_int(11);
  w.put_string("one");
  w.put_int(12);
  w.put_string("nested");
  w.put_int(lists);
  // The count was already written unchanged. Capping only the values written means a count above 4
  // points past the end of the data.
  lists = std::min(lists, 4);
  for (int k = 0; k < lists; ++k) w.put_int(100 + k);
  // No count of their own is written for reals and texts: both take list_count.
  for (int k = 0; k < lists; ++k) w.put_double(k + 0.5);
  for (int k = 0; k < lists; ++k) w.put_string("t" + std::to_string(k));
  w.put_int(items);
  for (int k = 0; k < std::min(items, 4); ++k) {
    w.put_int(k);
    w.put_string("item");
  }
  // A point_count of 1 is followed by three doubles because per_item is 3.
  w.put_int(1);
  put_doubles(w, {1, 2, 3});
  w.put_int(entries);
  for (int k = 0; k < std::min(entries, 4); ++k) {
    w.put_int(-k);
    w.put_string("");
  }
  // strict_count is 0, so strict is left null.
  w.put_int(0);
  // A version 7 payload ends before late.
  if (version >= 8) w.put_double(2.25);
}

// Typed wrappers that fit read_payload's reader signature and fix the version passed to the schema
// read.
int32_t read_sample_v8(gco_reader* r, sample** out) { return gco_schema_read_as(r, sample_schema, out, 8); }
int32_t read_sample_v7(gco_reader* r, sample** out) { return gco_schema_read_as(r, sample_schema, out, 7); }

void free_sample(sample** s) { gco_schema_free_as(sample_schema, s); }

class Schema : public testing::TestWithParam<gco_encoding> {};
INSTANTIATE_TEST_SUITE_P(Encodings, Schema, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

// Reads 2 list entries, 2 records and 1 embedded entry in each encoding, then checks one value of
// every field kind.
TEST_P(Schema, EveryFieldKindReads) {
  auto r = read_payload<sample>(GetParam(), [](gco_value_writer& w) { put_sample(w, 2, 2, 1); }, read_sample_v8);
  ASSERT_EQ(r.status, 0);
  const sample* s = r.record;
  EXPECT_EQ(s->type, 99);
  EXPECT_EQ(s->ints[0], 7);
  EXPECT_EQ(s->ints[1], -8);
  EXPECT_EQ(s->small16, 0x2345);
  EXPECT_EQ(s->byte_value, 200);
  EXPECT_EQ(std::string(s->flags, 3), "abc");
  EXPECT_EQ(s->direction[0], 0.0);
  EXPECT_EQ(s->direction[1], 3 * 0.2);  // multiplied by the reciprocal of the length
  EXPECT_EQ(s->direction[2], 4 * 0.2);
  EXPECT_STREQ(s->name, "a name, with a comma");
  EXPECT_STREQ(s->short_name, "longer ");
  EXPECT_EQ(s->one.number, 11);
  EXPECT_STREQ(s->one.text, "one");
  ASSERT_NE(s->nested, nullptr);
  EXPECT_STREQ(s->nested->text, "nested");
  ASSERT_EQ(s->list_count, 2);
  EXPECT_EQ(s->list[1], 101);
  EXPECT_EQ(s->reals[1], 1.5);
  EXPECT_STREQ(s->texts[1], "t1");
  ASSERT_EQ(s->item_count, 2);
  EXPECT_EQ(s->items[1]->number, 1);
  EXPECT_EQ(s->points[2], 3.0);
  ASSERT_EQ(s->entry_count, 1);
  EXPECT_STREQ(s->entries[0].text, "");
  EXPECT_EQ(s->strict, nullptr);
  EXPECT_EQ(s->late, 2.25);
  // A successful read prints no progress line.
  EXPECT_TRUE(r.lines.empty());
  free_sample(&r.record);
  // The free also sets the caller's pointer to null.
  EXPECT_EQ(r.record, nullptr);
}

TEST_P(Schema, AFieldOfALaterVersionIsAbsent) {
  auto r = read_payload<sample>(GetParam(), [](gco_value_writer& w) { put_sample(w, 0, 0, 0, 7); }, read_sample_v7);
  ASSERT_EQ(r.status, 0);
  // A version 7 read skips late, so late stays at 0.0.
  EXPECT_EQ(r.record->late, 0.0);
  free_sample(&r.record);
}

TEST_P(Schema, CountsOfZeroOrBelowGiveNone) {
  // Negative list and entry counts and a zero item count all leave their arrays null. The count
  // fields themselves keep the values that were read.
  auto r = read_payload<sample>(GetParam(), [](gco_value_writer& w) { put_sample(w, -3, 0, -1); }, read_sample_v8);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.record->list_count, -3);  // kept as read
  EXPECT_EQ(r.record->list, nullptr);
  EXPECT_EQ(r.record->reals, nullptr);
  EXPECT_EQ(r.record->texts, nullptr);
  EXPECT_EQ(r.record->items, nullptr);
  EXPECT_EQ(r.record->entries, nullptr);
  free_sample(&r.record);
}

// Each case must return -1, leave the record null and end its output with the sample's
// read_message, with the trailing newline not part of the captured line.
TEST_P(Schema, CountsThatCannotBeRightFailBeforeSizingAnything) {
  struct bad_case {
    const char* name;
    payload_writer_fn put;
  } cases[] = {
      {"list beyond the file", [](gco_value_writer& w) { put_sample(w, 2000000000, 0, 0); }},
      {"records beyond the file", [](gco_value_writer& w) { put_sample(w, 0, 0x7FFFFFFF, 0); }},
      {"above the field's highest count", [](gco_value_writer& w) { put_sample(w, 0, 0, 101); }},
      {"a negative count where it fails", [](gco_value_writer& w) {
         put_head(w);
         w.put_int(1);
         w.put_string("x");
         w.put_int(1);
         w.put_string("y");
         // These are the list, item, point and entry counts, all 0, then a strict count of -1,
         // which fails because negative_fails is set.
         put_ints(w, {0, 0, 0, 0, -1});
         w.put_double(1);
       }},
      {"cut off in a nested record", put_cut_in_nested},
  };
  for (const bad_case& c : cases) {
    gco_value_writer w(GetParam());
    c.put(w);
    std::string bytes = w.finish();
    literal_reader lr(bytes);
    progress_capture capture;
    void* record = nullptr;
    EXPECT_EQ(gco_schema_read(lr.get(), sample_schema, &record, 8), -1) << c.name;
    EXPECT_EQ(record, nullptr) << c.name;
    const auto lines = capture.lines();
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines.back(), "Error in creation of sample object") << c.name;
  }
}

TEST_P(Schema, ANestedRecordThatFailsPrintsItsOwnLineFirst) {
  auto r = read_payload<sample>(GetParam(), put_cut_in_nested, read_sample_v8);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.record, nullptr);
  EXPECT_EQ(r.lines, std::vector<std::string>({"Error in creation of item structure", "Error in creation of sample object"}));
}

TEST_P(Schema, WrittenRecordsReadBackTheSame) {
  auto r = read_payload<sample>(GetParam(), [](gco_value_writer& w) { put_sample(w, 3, 2, 2); }, read_sample_v8);
  ASSERT_EQ(r.status, 0);
  // Writes the record at version 8 and at version 7 and reads each back at the same version. Only
  // the version 7 copy loses late.
  for (int32_t version : {8, 7}) {
    gco_value_writer w(GetParam());
    ASSERT_TRUE(gco_schema_write(w, sample_schema, r.record, version));
    literal_reader lr(w.finish());
    void* again = nullptr;
    ASSERT_EQ(gco_schema_read(lr.get(), sample_schema, &again, version), 0);
    std::string why;
    if (version == 8) {
      EXPECT_TRUE(gco_schema_equal(sample_schema, r.record, again, &why)) << why;
    } else {
      EXPECT_FALSE(gco_schema_equal(sample_schema, r.record, again, &why));
      // Field 16 is late: the version 7 copy reads it as 0, against 2.25 in the original.
      EXPECT_EQ(why, "sample field 16: value 0");
    }
    gco_schema_free(sample_schema, &again);
  }
  free_sample(&r.record);
}

TEST_P(Schema, EveryTruncationFailsWithoutALeak) {
  gco_value_writer w(GetParam());
  put_sample(w, 2, 2, 2);
  const std::string full = w.finish();
  // In text a cut inside the last number (2.25) still reads a number: stop before it.
  for (std::size_t n = 8; n + 6 < full.size(); n += 3) {
    literal_reader lr(full.substr(0, n));
    progress_capture quiet;
    void* record = nullptr;
    EXPECT_NE(gco_schema_read(lr.get(), sample_schema, &record, 8), 0) << n;
    // A failed read must leave the out pointer null.
    EXPECT_EQ(record, nullptr);
  }
}

/// A run whose count is an int16 that must be in 0 to 32767.
struct short_list {
  int16_t count;
  int32_t* values;
};
// The count is read as an int32 and stored as an int16. count_max keeps it within 0 to 32767.
constexpr gco_field short_list_fields[] = {
    {.kind = gco_field_kind::int32_run, .at = offsetof(short_list, values), .count_at = offsetof(short_list, count),
     .count_is_int16 = true, .count_max = 32767, .negative_fails = true},
};
constexpr gco_schema short_list_schema = {.name = "short_list", .size = sizeof(short_list), .fields = short_list_fields};

TEST_P(Schema, AnInt16CountIsCheckedAsReadBeforeItIsNarrowed) {
  struct count_case {
    int32_t count;
    int32_t status;
  } cases[] = {{3, 0}, {0, 0}, {32768, -1}, {70000, -1}, {65539, -1}, {-1, -1}};
  for (const count_case& c : cases) {
    gco_value_writer w(GetParam());
    w.put_int(c.count);
    for (int k = 0; k < 3; ++k) w.put_int(k);
    literal_reader lr(w.finish());
    void* record = nullptr;
    EXPECT_EQ(gco_schema_read(lr.get(), short_list_schema, &record, 0), c.status) << c.count;
    if (c.status == 0) {
      EXPECT_EQ(static_cast<short_list*>(record)->count, c.count);
      // A count of 0 leaves values null.
      EXPECT_EQ(static_cast<short_list*>(record)->values != nullptr, c.count > 0);
    }
    // Called in every case, including failed reads where record is still null.
    gco_schema_free(short_list_schema, &record);
  }
}

TEST(SchemaCreate, CodesAndDeepCopies) {
  sample* made = nullptr;
  // Code -1 prints nothing and runs init, which sets late to 1.5.
  EXPECT_EQ(stdout_of([&] { made = gco_schema_create_as<sample>(sample_schema, -1, nullptr); }), "");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->type, 99);
  EXPECT_EQ(made->late, 1.5);
  free_sample(&made);
  made = gco_schema_create_as<sample>(sample_schema, 0, nullptr);
  EXPECT_EQ(made->late, 0.0);
  free_sample(&made);
  // Code 2601 prints error 2 under create_sample, yet returns a usable record.
  EXPECT_EQ(stdout_of([&] { made = gco_schema_create_as<sample>(sample_schema, 2601, nullptr); }),
            gco_err(2, "create_sample"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->type, 99);
  free_sample(&made);

  int32_t list[2] = {5, 6};
  double reals[2] = {1, 2};
  char t0[] = "x";
  char* texts[2] = {t0, nullptr};
  item inner{3, t0};
  item* items[1] = {&inner};
  item entries[1] = {{4, t0}};
  char name[] = "name";
  sample source{};
  source.direction[0] = 2;
  source.name = name;
  source.one = inner;
  source.nested = &inner;
  source.list_count = 2;
  source.list = list;
  source.reals = reals;
  source.texts = texts;
  source.item_count = 1;
  source.items = items;
  source.entry_count = 1;
  source.entries = entries;
  // Code 2600 deep-copies source. The direction (2, 0, 0) is scaled to (1, 0, 0) in the copy.
  made = gco_schema_create_as(sample_schema, 2600, &source);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->direction[0], 1.0);
  EXPECT_NE(made->list, list);
  EXPECT_NE(made->name, name);
  EXPECT_NE(made->items[0], &inner);
  EXPECT_NE(made->entries[0].text, t0);
  // A null entry inside a text run is copied as null.
  EXPECT_EQ(made->texts[1], nullptr);
  // Source is made to match the scaled copy before the two are compared.
  source.direction[0] = 1;
  std::string why;
  EXPECT_TRUE(gco_schema_equal(sample_schema, &source, made, &why)) << why;
  free_sample(&made);

  struct null_case {
    const char* name;
    void (*spoil)(sample&);
  } cases[] = {
      {"required text", [](sample& s) { s.name = nullptr; }},
      {"run with a positive count", [](sample& s) { s.reals = nullptr; }},
      {"record in a run", [](sample& s) { s.items = nullptr; }},
  };
  // Each null in a required place makes the create print error 7 and return null.
  for (const null_case& c : cases) {
    sample spoiled = source;
    c.spoil(spoiled);
    EXPECT_EQ(stdout_of([&] { made = gco_schema_create_as(sample_schema, 2600, &spoiled); }),
              gco_err(7, "create_sample")) << c.name;
    EXPECT_EQ(made, nullptr) << c.name;
  }
  // A failed allocation anywhere in the copy is error 6 and frees what was made.
  for (long k = 0; k < 12; ++k) {
    std::string out = stdout_of([&] {
      gco_fail_allocation_after(k);
      made = gco_schema_create_as(sample_schema, 2600, &source);
      // Failure injection is switched off again inside the capture, before any assertion runs.
      gco_fail_allocation_after(-1);
    });
    if (made != nullptr) {
      free_sample(&made);
      continue;
    }
    EXPECT_NE(out.find("MALLOC / REALLOC RETURNED A NULL POINTER"), std::string::npos) << k;
  }
}

TEST(SchemaScale, ZeroAndTinyVectorsStayAsTheyAre) {
  double zero[3] = {0, 0, 0};
  // A zero vector returns false and is left unchanged.
  EXPECT_FALSE(gco_scale_to_unit(zero));
  EXPECT_EQ(zero[2], 0.0);
  double tiny[3] = {0, 0, 4.9e-324};
  // A vector whose only nonzero value is 4.9e-324 also returns false and stays as it was.
  EXPECT_FALSE(gco_scale_to_unit(tiny));
  EXPECT_EQ(tiny[2], 4.9e-324);
  double v[3] = {0, 3, 4};
  // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8), where 0.6 is compared as 3 * 0.2.
  EXPECT_TRUE(gco_scale_to_unit(v));
  EXPECT_EQ(v[1], 3 * 0.2);
}

}  // namespace
