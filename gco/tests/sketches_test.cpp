// Hatches, sketches, constraints, expressions and composite curves: payload tables in both
// encodings, the cst code rule, the create codes and the failure roads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gco/sketches.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

// Each TEST_P runs under the text encoding and the binary encoding.
class Sketches : public testing::TestWithParam<gco_encoding> {};
INSTANTIATE_TEST_SUITE_P(Encodings, Sketches, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

// Each case fixes how many extra points a cst code asks for and whether it adds one real. A
// negative code asks for neither, and the payload writer below follows the same rule.
TEST(CstCodes, TheCodeRuleGivesExtraPointsAndAReal) {
  struct code_case {
    int32_t code;
    int32_t points;
    bool real;
  } cases[] = {{0, 0, false}, {3, 0, true},  {9, 0, true},   {10, 1, false}, {25, 1, true},
               {100, 1, false}, {111, 2, true}, {-5, 0, false}, {250, 2, true}};
  for (const code_case& c : cases) {
    const cst_extras e = cst_code_extras(c.code);
    EXPECT_EQ(e.points, c.points) << c.code;
    EXPECT_EQ(e.real, c.real) << c.code;
  }
}

TEST_P(Sketches, XhatchPayloads) {
  auto r = read_payload<xhatch>(GetParam(), [](gco_value_writer& w) {
    // The ints are the version, then type 7, value1 3, count1 2 and list1 {10, 11}.
    put_ints(w, {1, 7, 3, 2, 10, 11});
    w.put_int(1);
    // This writes a segment count of 1, then the segment's ints, whose last value 77 becomes its
    // ref. The byte, the three ints and the double 0.5 after it also belong to this segment, as
    // ref and real show.
    put_ints(w, {0, 4, 77});  // a kind-4 segment
    w.put_byte('y');
    put_ints(w, {1, 2, 3});
    w.put_double(0.5);
    w.put_int(0);
    w.put_int(-2);  // no list2
    put_doubles(w, {1, 2, 3});
    w.put_int(2);
    // The vec4 count is 2, and eight doubles follow, so each entry takes four reals.
    put_doubles(w, {1, 2, 3, 4, 5, 6, 7, 8});
  }, get_xhatch);
  ASSERT_EQ(r.status, 0);
  const xhatch* x = r.record;
  EXPECT_EQ(x->type, 7);  // the payload's first value; freed as an xhatch all the same
  EXPECT_EQ(x->value1, 3);
  EXPECT_EQ(x->list1[1], 11);
  EXPECT_EQ(x->segments[0]->ref, 77);
  EXPECT_EQ(x->segments[0]->real, 0.5);
  EXPECT_EQ(x->count2, -2);
  EXPECT_EQ(x->list2, nullptr);
  EXPECT_EQ(x->vec4_list[1]->reals[3], 8);
  free_xhatch(&r.record);
  EXPECT_EQ(r.record, nullptr);

  // count1 of one million has no values after it. The read fails but still hands back the partly
  // read record, which the caller must free.
  auto bad = read_payload<xhatch>(GetParam(), [](gco_value_writer& w) { put_ints(w, {1, 38, 1, 1000000}); },
                                  get_xhatch);
  EXPECT_EQ(bad.status, -1);
  ASSERT_NE(bad.record, nullptr);  // stored at once, kept with what was read
  EXPECT_EQ(bad.record->count1, 1000000);
  EXPECT_EQ(bad.record->list1, nullptr);
  EXPECT_TRUE(bad.lines.empty());
  free_xhatch(&bad.record);
}

/// A cst payload: `count`, then one entry per code with the extras its code asks for.
payload_writer_fn cst_payload(int32_t count, std::vector<int32_t> codes) {
  return [=](gco_value_writer& w) {
    // The ints are the version, the entry count and 65538. Each entry then writes a point whose
    // first value is its index k, the value 100 + k, its code, and the extras that cst_code_extras
    // asks for.
    put_ints(w, {1, count, 65538});
    int32_t k = 0;
    for (int32_t code : codes) {
      put_doubles(w, {1.0 * k, 2, 3});
      put_ints(w, {100 + k, code});
      const cst_extras e = cst_code_extras(code);
      for (int32_t p = 0; p < e.points; ++p) put_doubles(w, {10.0 + p, 11, 12});
      if (e.real) w.put_double(99);
      ++k;
    }
  };
}

TEST_P(Sketches, CstEntriesFollowTheirCodes) {
  // The codes exercise every shape: 111 gives two points and a real, 9 a real only, 100 one point,
  // and 0 nothing.
  auto r = read_payload<cst>(GetParam(), cst_payload(4, {111, 9, 100, 0}), get_cst);
  ASSERT_EQ(r.status, 0);
  const cst* c = r.record;
  EXPECT_EQ(c->type, 39);
  ASSERT_EQ(c->count, 4);
  EXPECT_EQ(c->value, 2);  // the low 16 bits of 65538
  EXPECT_EQ(c->entries[0].code, 111);
  EXPECT_EQ(c->entries[0].value, 100);
  EXPECT_EQ(c->entries[0].extra_points[1][0], 11);
  EXPECT_EQ(*c->entries[0].extra_real, 99);
  EXPECT_EQ(c->entries[1].extra_points, nullptr);
  EXPECT_EQ(*c->entries[1].extra_real, 99);
  EXPECT_EQ(c->entries[2].extra_points[0][2], 12);
  EXPECT_EQ(c->entries[2].extra_real, nullptr);
  // Entry 3's point starts with its index, 3.
  EXPECT_EQ(c->entries[3].point[0], 3);
  EXPECT_EQ(c->entries[3].extra_points, nullptr);
  free_cst(&r.record);
}

// Every case frees what was read, returns no record, and prints one cst error line.
TEST_P(Sketches, ABadCstIsFreedAndReported) {
  struct bad_case {
    const char* name;
    payload_writer_fn put;
  } cases[] = {
      {"a count above 32767", cst_payload(65537, {0})},
      {"a negative count", cst_payload(-1, {})},
      {"entries beyond the file", cst_payload(30000, {0})},
      {"an extra point cut off", [](gco_value_writer& w) {
         // The count is 1 with no entries. The entry written by hand has code 10, which asks for
         // one extra point, but only two of that point's three values follow.
         cst_payload(1, {})(w);
         put_doubles(w, {1, 2, 3});
         put_ints(w, {0, 10});
         put_doubles(w, {4, 5});
       }},
  };
  for (const bad_case& c : cases) {
    auto r = read_payload<cst>(GetParam(), c.put, get_cst);
    EXPECT_EQ(r.status, -1) << c.name;
    EXPECT_EQ(r.record, nullptr) << c.name;
    EXPECT_EQ(r.lines, std::vector<std::string>({"Error in creation of cst object"})) << c.name;
  }
}

TEST_P(Sketches, SketchPayloads) {
  auto r = read_payload<sketch>(GetParam(), [](gco_value_writer& w) {
    w.put_int(1);
    for (int k = 0; k < 9; ++k) w.put_double(k);
    // The counts and lists read as follows: count1 1 with {5}, count2 0 so no list2, count3 2 with
    // {6, 7} and {8, 9}, and count4 1 with {3}.
    put_ints(w, {1, 5, 0, 2, 6, 7, 8, 9, 1, 3});
  }, get_sketch);
  ASSERT_EQ(r.status, 0);
  const sketch* s = r.record;
  EXPECT_EQ(s->frame[8], 8);
  EXPECT_EQ(s->list1[0], 5);
  EXPECT_EQ(s->list2, nullptr);
  EXPECT_EQ(s->list3a[1], 7);  // count3 2: two values for list3a, two for list3b
  EXPECT_EQ(s->list3b[1], 9);
  EXPECT_EQ(s->list4[0], 3);
  free_sketch(&r.record);
  auto cut = read_payload<sketch>(GetParam(), [](gco_value_writer& w) {
    w.put_int(1);
    for (int k = 0; k < 9; ++k) w.put_double(k);
    // count3 is 2, but only three of its four values follow.
    put_ints(w, {0, 0, 2, 6, 7, 8});
  }, get_sketch);
  EXPECT_EQ(cut.status, -1);
  EXPECT_EQ(cut.record, nullptr);
  EXPECT_EQ(cut.lines, std::vector<std::string>({"Error in creation of sketch object"}));
}

TEST_P(Sketches, ConstraintPayloads) {
  auto r = read_payload<constraint>(GetParam(), [](gco_value_writer& w) {
    // The ints are the version, value 5 and a geometry count of 2. Each geometry then writes ints
    // {g, 2, 3, 4} and four doubles, the last being 0.5 + g.
    put_ints(w, {1, 5, 2});
    for (int g = 0; g < 2; ++g) {
      put_ints(w, {g, 2, 3, 4});
      put_doubles(w, {1, 2, 3, 0.5 + g});
    }
  }, get_constraint);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.record->value, 5);
  ASSERT_EQ(r.record->geometry_count, 2);
  EXPECT_EQ(r.record->geometries[1]->value1, 1);
  EXPECT_EQ(r.record->geometries[1]->real, 1.5);
  free_constraint(&r.record);
  auto cut = read_payload<constraint>(GetParam(), [](gco_value_writer& w) {
    // The payload declares one geometry but supplies only its four ints and two of its four
    // doubles.
    put_ints(w, {1, 5, 1, 1, 2, 3, 4});
    put_doubles(w, {1, 2});
  }, get_constraint);
  EXPECT_EQ(cut.status, -1);
  EXPECT_EQ(cut.record, nullptr);
  // In binary the count check already finds the geometry too long for the file; in text a
  // geometry read fails first and says so.
  std::vector<std::string> expected = {"Error in creation of constraint object"};
  if (GetParam() == gco_encoding::text) expected.insert(expected.begin(), "Error in creation of constraint geometry object");
  EXPECT_EQ(cut.lines, expected);
}

TEST_P(Sketches, ExpressionAndCompCrvPayloads) {
  auto e = read_payload<expression>(GetParam(), [](gco_value_writer& w) {
    put_ints(w, {1, 3});
    w.put_string("length = 2 * width");
    put_doubles(w, {1, 2, 3});
  }, get_expression);
  ASSERT_EQ(e.status, 0);
  EXPECT_STREQ(e.record->name, "length = 2 * width");
  EXPECT_EQ(e.record->reals[2], 3);
  free_expression(&e.record);

  auto c = read_payload<comp_crv>(GetParam(), [](gco_value_writer& w) {
    // The count 2 is followed by list1 {1, 2}, list2 {3, 4}, list3 {5, 6}, value 9, and then the
    // double.
    put_ints(w, {1, 2, 1, 2, 3, 4, 5, 6, 9});
    w.put_double(0.5);
  }, get_comp_crv);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.record->list2[1], 4);
  EXPECT_EQ(c.record->list3[0], 5);
  EXPECT_EQ(c.record->value, 9);
  free_comp_crv(&c.record);
  // A count of 0 or -1 fails the read without any output, while create_comp_crv with comp_crv_fill
  // accepts 0.
  for (int32_t count : {0, -1}) {
    auto none = read_payload<comp_crv>(GetParam(), [&](gco_value_writer& w) { put_ints(w, {1, count, 0}); },
                                       get_comp_crv);
    EXPECT_EQ(none.status, -1);
    EXPECT_EQ(none.record, nullptr);
    EXPECT_TRUE(none.lines.empty());
  }
}

TEST(SketchCreateCodes, EmptyRecordsDefaultsAndMissingPointers) {
  for (int32_t code : {0, -1}) {
    sketch* s = create_sketch(code);
    EXPECT_EQ(std::vector<double>(s->frame, s->frame + 9), std::vector<double>({0, 0, 0, 1, 0, 0, 0, 1, 0}));
    free_sketch(&s);
    comp_crv* c = create_comp_crv(code);
    EXPECT_EQ(c->real, -1.0);
    free_comp_crv(&c);
    xhatch* x = create_xhatch(code);
    // Codes 0 and -1 fill the sketch frame and the comp_crv real the same way, but they differ in
    // xhatch value1.
    EXPECT_EQ(x->value1, code == 0 ? -1 : 1);
    free_xhatch(&x);
  }
  const int32_t list[1] = {4};
  // With a count of 0 and null lists, the record still gets room for one entry in each list.
  comp_crv* empty = create_comp_crv(comp_crv_fill, 0, nullptr, nullptr, nullptr, 1, 2);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->count, 0);
  EXPECT_NE(empty->list1, nullptr);  // room for one entry each
  EXPECT_NE(empty->list3, nullptr);
  free_comp_crv(&empty);
  // A negative count is stored as 0.
  comp_crv* negative = create_comp_crv(comp_crv_fill, -4, list, list, list, 1, 2);
  EXPECT_EQ(negative->count, 0);
  free_comp_crv(&negative);

  struct null_case {
    const char* routine;
    std::function<void*()> create;
  } nulls[] = {
      {"create_sketch", [] { return static_cast<void*>(create_sketch(sketch_fill, nullptr, 0, nullptr, 0, nullptr, 0,
                                                                     nullptr, nullptr, 0, nullptr)); }},
      {"create_sketch", [&] {
         const double frame[9] = {};
         // This passes a count of 1 with its first array given and the array after it null.
         return static_cast<void*>(create_sketch(sketch_fill, frame, 0, nullptr, 0, nullptr, 1, list, nullptr, 0,
                                                 nullptr));
       }},
      {"create_gco_constraint", [] { return static_cast<void*>(create_gco_constraint(constraint_fill, 1, 2, nullptr)); }},
      {"create_constraint_geometry",
       [] { return static_cast<void*>(create_constraint_geometry(constraint_fill, 1, 2, 3, 4, nullptr, 0)); }},
      {"create_expression", [] { return static_cast<void*>(create_expression(expression_fill, 1, nullptr, 0, 0, 0)); }},
  };
  for (const null_case& c : nulls) {
    // The start value 1 proves that the routine returned nullptr after printing error 7.
    void* record = reinterpret_cast<void*>(1);
    EXPECT_EQ(stdout_of([&] { record = c.create(); }), gco_err(7, c.routine));
    EXPECT_EQ(record, nullptr) << c.routine;
  }
  struct unknown_case {
    const char* routine;
    std::function<void()> create;
  } unknown[] = {
      {"create_xhatch", [] { xhatch* r = create_xhatch(1); EXPECT_EQ(r->type, 38); free_xhatch(&r); }},
      {"create_sketch", [] { sketch* r = create_sketch(3401); EXPECT_EQ(r->type, 41); free_sketch(&r); }},
      {"create_gco_constraint", [] { constraint* r = create_gco_constraint(3501); free_constraint(&r); }},
      {"create_expression", [] { expression* r = create_expression(3601); free_expression(&r); }},
      {"create_comp_crv", [] { comp_crv* r = create_comp_crv(3701); free_comp_crv(&r); }},
  };
  // Each unknown code prints error 2 and still returns a record that must be freed. The xhatch and
  // sketch records still carry their types, 38 and 41.
  for (const unknown_case& c : unknown) EXPECT_EQ(stdout_of(c.create), gco_err(2, c.routine));

  // The constraint copies its geometries: the caller keeps and frees its own.
  const double point[3] = {1, 2, 3};
  constraint_geometry* g = create_constraint_geometry(constraint_fill, 1, 2, 3, 4, point, 0.5);
  constraint* c = create_gco_constraint(constraint_fill, 7, 1, &g);
  // Freeing g before reading c shows that c holds its own copy of the geometry.
  free_constraint_geometry(&g);
  EXPECT_EQ(c->geometries[0]->point[2], 3);
  free_constraint(&c);
}

}  // namespace
