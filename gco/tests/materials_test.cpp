// 3D views, materials and the group's NUM_ALLOC step: payload tables in both encodings,
// the listing of a material, the create codes and the ownership of parameters.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gco/attributes.h"
#include "gco/composites.h"
#include "gco/materials.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

// Every TEST_P of this suite runs twice, once per encoding, and encoding_param_name names each
// instance.
class Materials : public testing::TestWithParam<gco_encoding> {};
INSTANTIATE_TEST_SUITE_P(Encodings, Materials, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

// Writes a 3D-view payload in the order get_view_3d reads it. The four limits go in only when
// version is above 3, so a version-3 payload ends after the 500.
payload_writer_fn view_3d_payload(int32_t version) {
  return [=](gco_value_writer& w) {
    w.put_int(version);
    w.put_string("ISO VIEW");
    // The nine doubles 0 to 8 fill the view's points in turn; the test reads point3[2] back as 8.
    for (int k = 0; k < 9; ++k) w.put_double(k);
    // Each int here comes before the real or reals that go with it; the test checks real1 = 2,
    // real3 = 4 and real4 = 500.
    w.put_int(0);
    w.put_double(2);
    w.put_int(1);
    put_doubles(w, {3, 4});
    w.put_int(1);
    w.put_double(500);
    if (version > 3) put_doubles(w, {-1, 2, -3, 4});
  };
}

// Version 3 carries no limits, so the read fills in -1000, 1000, -1000, 1000. Versions 4 and 9
// both read the written -1, 2, -3, 4, which shows that any version above 3 takes them.
TEST_P(Materials, View3dLimitsByVersion) {
  struct limits_case {
    int32_t version;
    std::vector<double> limits;
  } cases[] = {{3, {-1000, 1000, -1000, 1000}}, {4, {-1, 2, -3, 4}}, {9, {-1, 2, -3, 4}}};
  for (const limits_case& c : cases) {
    auto r = read_payload<view_3d>(GetParam(), view_3d_payload(c.version), get_view_3d);
    ASSERT_EQ(r.status, 0) << c.version;
    const view_3d* v = r.record;
    EXPECT_EQ(v->type, 46);
    EXPECT_STREQ(v->name, "ISO VIEW");
    EXPECT_EQ(v->point3[2], 8);
    EXPECT_EQ(v->real1, 2);
    EXPECT_EQ(v->real3, 4);
    EXPECT_EQ(v->real4, 500);
    EXPECT_EQ(std::vector<double>(v->limits, v->limits + 4), c.limits) << c.version;
    free_expression(&r.record);
  }
  // This payload is cut short after the name and two doubles. The read must fail with -1, give no
  // record and write no progress line.
  auto bad = read_payload<view_3d>(GetParam(), [](gco_value_writer& w) {
    w.put_int(4);
    w.put_string("V");
    put_doubles(w, {1, 2});
  }, get_view_3d);
  EXPECT_EQ(bad.status, -1);
  EXPECT_EQ(bad.record, nullptr);
  EXPECT_TRUE(bad.lines.empty());
}

// With view_3d_compact the settings are taken field by field: value1 5 and real2, real3 come
// through, while real1 and real4 stay 0 because of the gates noted below.
TEST(View3dCreateCodes, CompactDefaultsAndEmpty) {
  const double p[3] = {1, 2, 3};
  view_3d_settings s;
  s.value1 = 5;
  s.real1 = 9;  // not taken: value1 is not 0
  s.value2 = 1;
  s.real2 = 2;
  s.real3 = 3;
  s.value3 = 0;
  s.real4 = 9;  // not taken: value3 is not 1
  view_3d* v = create_view_3d(view_3d_compact, "C", p, p, p, s);
  EXPECT_EQ(v->value1, 5);
  EXPECT_EQ(v->real1, 0.0);
  EXPECT_EQ(v->real2, 2.0);
  EXPECT_EQ(v->real3, 3.0);
  EXPECT_EQ(v->real4, 0.0);
  free_expression(&v);
  // view_3d_defaults ignores the settings: value1 comes back as 1, real4 as 1000, and the limits
  // as -1000/1000.
  v = create_view_3d(view_3d_defaults, "D", p, p, p, s);
  EXPECT_EQ(v->value1, 1);
  EXPECT_EQ(v->real4, 1000.0);
  EXPECT_EQ(v->limits[1], -1000.0);
  free_expression(&v);
  // Codes 0 and -1 both give a blank view: an empty name, with point2[0], point3[1] and real1 at
  // 1.
  for (int32_t code : {0, -1}) {
    v = create_view_3d(code);
    EXPECT_STREQ(v->name, "");
    EXPECT_EQ(v->point2[0], 1);
    EXPECT_EQ(v->point3[1], 1);
    EXPECT_EQ(v->real1, 1.0);
    free_expression(&v);
  }
  // An unknown code prints error 2 on stdout but still returns a type-46 record, which the caller
  // must free.
  EXPECT_EQ(stdout_of([&] { v = create_view_3d(3404); }), gco_err(2, "create_view_3d"));
  EXPECT_EQ(v->type, 46);
  free_expression(&v);
}

/// A material payload: one analysis parameter of `format` with the given item values
/// (written by `items`), and one render parameter of format 'i'.
payload_writer_fn material_payload(char format, int32_t numitems, std::function<void(gco_value_writer&)> items) {
  // The fields follow the order get_material reads them: version, name, family, type, analysis
  // count, then per parameter the unknown byte, type, ctype, format, item count and items; the
  // render list follows.
  return [=](gco_value_writer& w) {
    w.put_int(1);
    w.put_string("STEEL");
    w.put_string("METAL");
    // 65539 is 65536 + 3. Only the low 16 bits reach the short type field, so it reads back as 3.
    w.put_int(65539);
    w.put_int(1);
    w.put_byte('u');
    w.put_int(7);
    w.put_string("density");
    w.put_byte(format);
    w.put_int(numitems);
    items(w);
    w.put_int(1);
    w.put_byte('k');
    w.put_int(8);
    w.put_string("count");
    w.put_byte('i');
    // The render parameter's item count of 1, then its one int item, 42.
    put_ints(w, {1, 42});
  };
}

TEST_P(Materials, MaterialParametersByFormat) {
  auto r = read_payload<material>(GetParam(), material_payload('f', 1, [](gco_value_writer& w) { w.put_double(0.5); }),
                                  get_material);
  ASSERT_EQ(r.status, 0);
  const material* m = r.record;
  EXPECT_EQ(m->object_type, 48);
  EXPECT_STREQ(m->family, "METAL");
  EXPECT_EQ(m->type, 3);  // the low 16 bits
  EXPECT_EQ(m->analysis[0]->item[0].float_value, 0.5F);
  EXPECT_EQ(m->render[0]->item[0].int_value, 42);
  {
    // progress_capture sends the dump to a scratch file. Each field is listed with its C type in a
    // padded column and an rd-> prefix.
    progress_capture capture;
    EXPECT_EQ(dump_material(m), 0);
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>({
                  "----------- GCO MATERIAL OBJECT STRUCTURE ------------",
                  "<char*>        rd->name = STEEL",
                  "<char*>        rd->family = METAL",
                  "<short>        rd->type = 3",
                  "<int>          rd->num_analysis_parameters = 1",
                  "<char>         rd->analysis[0]->unknown = u",
                  "<int>          rd->analysis[0]->type = 7",
                  "<char*>        rd->analysis[0]->ctype = density",
                  "<char>         rd->analysis[0]->format = f",
                  "<short>        rd->analysis[0]->numitems = 1",
                  "<float>        rd->analysis[0]->item[0].float_value = 0.5",
                  "<int>          rd->num_render_parameters = 1",
                  "<char>         rd->render[0]->unknown = k",
                  "<int>          rd->render[0]->type = 8",
                  "<char*>        rd->render[0]->ctype = count",
                  "<char>         rd->render[0]->format = i",
                  "<short>        rd->render[0]->numitems = 1",
                  "<int>          rd->render[0]->item[0].int_value = 42",
                  "---------------------- END ---------------------------",
              }));
  }
  free_material(&r.record);

  // Each item format is written in its own file form. An 's' item goes in as an int, and 65537
  // lists as 1, so only its low 16 bits are kept. A 't' item is a string and may hold a comma or
  // be empty. 'x' writes no items at all.
  struct format_case {
    char format;
    int32_t numitems;
    std::function<void(gco_value_writer&)> items;
    std::string line;  // the listing of item 0 (none for another format)
  } cases[] = {
      {'s', 1, [](gco_value_writer& w) { w.put_int(65537); }, "<short>        rd->analysis[0]->item[0].short_value = 1"},
      {'c', 2, [](gco_value_writer& w) { w.put_byte('A'); w.put_byte('B'); }, "<char>         rd->analysis[0]->item[0].char_value = A"},
      {'d', 1, [](gco_value_writer& w) { w.put_double(0.25); }, "<double>       rd->analysis[0]->item[0].double_value = 0.25"},
      {'t', 2, [](gco_value_writer& w) { w.put_string("a, b"); w.put_string(""); },
       "<char*>        rd->analysis[0]->item[0].text_value = a, b"},
      {'x', 3, [](gco_value_writer&) {}, ""},
  };
  for (const format_case& c : cases) {
    auto p = read_payload<material>(GetParam(), material_payload(c.format, c.numitems, c.items), get_material);
    ASSERT_EQ(p.status, 0) << c.format;
    const material_parameter* a = p.record->analysis[0];
    EXPECT_EQ(a->numitems, c.numitems);
    if (c.format == 'x') {
      EXPECT_EQ(a->item, nullptr);  // the items are not stored: their values read as 0
      for (int k = 0; k < 3; ++k) EXPECT_EQ(material_item_at(*a, k).double_value, 0.0);
    }
    // Reading the render item back as 42 shows the reader took exactly numitems analysis values
    // for each format, and none for 'x'.
    EXPECT_EQ(p.record->render[0]->item[0].int_value, 42) << c.format;  // nothing more or less was read
    progress_capture capture;
    dump_material(p.record);
    const std::vector<std::string> lines = capture.lines();
    // Index 10 is the line after analysis[0]'s numitems (header, three material fields, count,
    // then five parameter fields). With no item line for 'x', the render count moves up into that
    // place.
    EXPECT_EQ(lines[10], c.line.empty() ? "<int>          rd->num_render_parameters = 1" : c.line) << c.format;
    free_material(&p.record);
  }
}

// Each bad count must give a nonzero status and no record. 40000 does not fit the short item
// count, -1 is negative, and 30000 doubles or 20000 parameters have only a few bytes behind them.
TEST_P(Materials, BadMaterialCountsMakeNoRecord) {
  auto items = [](gco_value_writer& w) { w.put_int(1); };
  struct bad_case {
    const char* name;
    payload_writer_fn put;
  } cases[] = {
      {"an item count above 32767", material_payload('i', 40000, items)},
      {"a negative item count", material_payload('i', -1, items)},
      {"items beyond the file", material_payload('d', 30000, items)},
      {"parameters beyond the file", [](gco_value_writer& w) {
         w.put_int(1);
         w.put_string("M");
         w.put_string("F");
         // Type 1 and then an analysis-parameter count of 20000, with no parameter written after
         // it.
         put_ints(w, {1, 20000});
       }},
  };
  for (const bad_case& c : cases) {
    auto r = read_payload<material>(GetParam(), c.put, get_material);
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_EQ(r.record, nullptr) << c.name;
  }
}

TEST(MaterialCreateCodes, CopiesAndTakeOvers) {
  const double values[2] = {1, 2};
  const char* texts[1] = {"t"};
  material_parameter* source[2] = {
      create_material_parameter(material_parameter_fill, 'u', 1, "d", 'd', 2, values),
      create_material_parameter(material_parameter_fill, 'u', 2, "t", 't', 1, texts),
  };
  // material_copy builds its own parameters from the source ones. material_take makes the new
  // material own the source pointers, so freeing source_owner releases them while the copy stays
  // readable.
  material* copy = create_material(material_copy, "A", "B", 1, 2, source, 0, nullptr);
  material* source_owner = create_material(material_take, "S", "F", 1, 2, source, 0, nullptr);
  free_material(&source_owner);  // frees the source parameters; the copy keeps its own
  EXPECT_EQ(copy->analysis[0]->item[1].double_value, 2);
  EXPECT_STREQ(copy->analysis[1]->item[0].text_value, "t");
  // Zero render parameters with a null array leave render null.
  EXPECT_EQ(copy->render, nullptr);
  free_material(&copy);

  // A format whose items the file does not carry keeps its count, stores nothing and
  // reads as zeros, also in a copy.
  material_parameter* unstored = create_material_parameter(material_parameter_fill, 'u', 3, "x", 'x', 32767, nullptr);
  // material_parameter_copy keeps the count of 32767 and also stores no items.
  material_parameter* unstored_copy = create_material_parameter(material_parameter_copy, unstored);
  for (const material_parameter* p : {unstored, unstored_copy}) {
    EXPECT_EQ(p->numitems, 32767);
    EXPECT_EQ(p->item, nullptr);
    // material_item_at returns a zero item even for the last index when item is null.
    EXPECT_EQ(material_item_at(*p, 32766).int_value, 0);
  }
  free_material_parameter(&unstored);
  free_material_parameter(&unstored_copy);

  // Codes 0 and -1 give an empty material, and a parameter with unknown 'u', format 'c' and an
  // empty ctype.
  for (int32_t code : {0, -1}) {
    material* m = create_material(code);
    EXPECT_STREQ(m->name, "");
    EXPECT_EQ(m->num_analysis_parameters, 0);
    free_material(&m);
    material_parameter* p = create_material_parameter(code);
    EXPECT_EQ(p->unknown, 'u');
    EXPECT_EQ(p->format, 'c');
    EXPECT_STREQ(p->ctype, "");
    free_material_parameter(&p);
  }
  material* m = nullptr;
  // Unknown codes report error 2 and still hand back a record: the material keeps object type 48.
  EXPECT_EQ(stdout_of([&] { m = create_material(3503); }), gco_err(2, "create_material"));
  EXPECT_EQ(m->object_type, 48);
  free_material(&m);
  material_parameter* p = nullptr;
  EXPECT_EQ(stdout_of([&] { p = create_material_parameter(3603); }), gco_err(2, "create_material_parameter"));
  free_material_parameter(&p);
}

// A group (type 45) with seven members is written and read back in both encodings. A positive
// NUM_ALLOC attribute is replaced by the member count, 0 stays 0, and a group without the
// attribute gets none and reads as 0.
TEST(GroupNumAlloc, TheMemberCountReplacesAPositiveValue) {
  struct group_case {
    const char* name;
    bool attribute;
    int32_t value;
    int32_t expected;
  } cases[] = {
      {"100 becomes the member count", true, 100, 7},
      {"0 stays", true, 0, 0},
      {"no attribute gets none", false, 0, 0},
  };
  const int32_t members[7] = {1, 2, 3, 4, 5, 6, 7};
  for (const group_case& c : cases) {
    owned_model source;
    gco_entity* slot = gco_append_entity(source.get(), 45);
    // The group's detail object lists the seven member ids, so 7 is the count a positive NUM_ALLOC
    // becomes.
    slot->object = create_detail(group_fill, 7, members);
    if (c.attribute) {
      attribute_value_arg v;
      v.i = c.value;
      attribute_arg a;
      a.id = attribute_id_num_alloc;
      a.category = 'k';
      a.name = "NUM_ALLOC";
      a.value_type = 'i';
      a.value_count = 1;
      a.value_args = &v;
      slot->attributes = create_attributes(attributes_from_values, 1, &a);
    }
    for (gco_encoding e : {gco_encoding::text, gco_encoding::binary}) {
      const std::string bytes = gco_model_bytes(source.model, e);
      owned_model m;
      // Set before the read so its progress lines go to the scratch file and not to the shared
      // stream.
      progress_capture quiet;
      ASSERT_EQ(read_gco_memory(bytes.data(), bytes.size(), "group", m.get()), 1) << c.name;
      // Starts at -1, so the case without an attribute shows that get_num_alloc writes 0 rather
      // than leaving the value alone.
      int32_t value = -1;
      get_num_alloc(m->table, 0, &value);
      EXPECT_EQ(value, c.expected) << c.name;
      // The read keeps the presence of the attribute as written and adds none.
      EXPECT_EQ(m->table[0].attributes != nullptr, c.attribute) << c.name;
    }
  }
}

}  // namespace
