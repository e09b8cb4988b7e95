// Facet and composite solids: fsol, fsol2, csol, detail and group, ditto. Payload tables
// in both encodings (with and without colours), create codes and the free routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/composites.h"
#include "gco/facet_solids.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

// Each TEST_P in this suite runs twice, once per gco_encoding, so every payload below is checked
// in both the text and the binary form written by gco_value_writer.
class Facets : public testing::TestWithParam<gco_encoding> {};
INSTANTIATE_TEST_SUITE_P(Encodings, Facets, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

/// The loops array of a face as a vector (n and n indices per loop).
std::vector<int32_t> loops_of(const int32_t* loops, int32_t loop_count) {
  std::vector<int32_t> out;
  int32_t at = 0;
  // Each loop is stored as its size n followed by n indices, so the next loop starts 1 + n entries
  // on. For {3, 0, 1, 2, 2, 3, 1} with loop_count 2, the first pass copies four entries and moves
  // at to 4, and the second copies three. The loop count comes from the caller, not from the
  // array, and a null array gives an empty vector.
  for (int32_t k = 0; loops != nullptr && k < loop_count; ++k) {
    int32_t n = loops[at];
    out.insert(out.end(), loops + at, loops + at + 1 + n);
    at += 1 + n;
  }
  return out;
}

TEST_P(Facets, FsolPayloadsWithAndWithoutColours) {
  // Versions 1 and 5 carry one colour int after each face. With fsol_version_without_colours none
  // is written, and the reader is expected to set fsol_no_colour instead.
  for (int32_t version : {1, 5, fsol_version_without_colours}) {
    const bool colours = version != fsol_version_without_colours;
    auto r = read_payload<fsol>(GetParam(), [&](gco_value_writer& w) {
      // Version, 4 vertices and 3 faces, followed by the 4 × 3 = 12 vertex coordinates 0 to 11 in
      // order, which is why vertex 3's third coordinate is 11.
      put_ints(w, {version, 4, 3});
      for (int k = 0; k < 12; ++k) w.put_double(k);
      // face 0: one quad; face 1: no loops; face 2: outer loop and hole
      w.put_int(1);
      // Each face is laid out as its loop count, its normal, its loops and then, only with
      // colours, its colour.
      put_doubles(w, {0, 0, 1});
      put_ints(w, {4, 0, 1, 2, 3});
      if (colours) w.put_int(0xFF0000);
      // Face 1 has a loop count of 0, so only its normal and colour follow, and its loops pointer
      // is expected to stay null.
      w.put_int(0);
      put_doubles(w, {0, 1, 0});
      if (colours) w.put_int(7);
      w.put_int(2);
      put_doubles(w, {1, 0, 0});
      // Two loops: one of 3 indices {0, 1, 2} and one of 2 indices {3, 1}.
      put_ints(w, {3, 0, 1, 2, 2, 3, 1});
      if (colours) w.put_int(8);
    }, get_fsol);
    ASSERT_EQ(r.status, 0) << version;
    const fsol* f = r.record;
    EXPECT_EQ(f->vertex_count, 4);
    ASSERT_EQ(f->face_count, 3);
    EXPECT_EQ(f->vertices[3][2], 11);
    EXPECT_EQ(loops_of(f->faces[0].loops, 1), std::vector<int32_t>({4, 0, 1, 2, 3}));
    EXPECT_EQ(f->faces[1].loops, nullptr);
    EXPECT_EQ(loops_of(f->faces[2].loops, 2), std::vector<int32_t>({3, 0, 1, 2, 2, 3, 1}));
    EXPECT_EQ(f->faces[2].normal[0], 1);
    EXPECT_EQ(f->faces[0].colour, colours ? 0xFF0000 : fsol_no_colour);
    EXPECT_EQ(f->faces[1].colour, colours ? 7 : fsol_no_colour);
    // free_fsol takes the address of the pointer. The create test below shows that freeing an
    // already freed pointer again prints error 1.
    free_fsol(&r.record);
  }
}

TEST_P(Facets, AFsolFaceOfManyVerticesGrowsTheWorkList) {
  auto r = read_payload<fsol>(GetParam(), [](gco_value_writer& w) {
    put_ints(w, {1, 4, 1});
    for (int k = 0; k < 12; ++k) w.put_double(0);
    w.put_int(1);
    put_doubles(w, {0, 0, 1});
    // A single loop of 5000 indices, far longer than the loops above, must come back whole.
    w.put_int(5000);
    for (int k = 0; k < 5000; ++k) w.put_int(k % 4);
    // Version 1 has colours, so this last int is the face colour. The loop's last index is 4999 %
    // 4 = 3 as well, which loops[5000] checks.
    w.put_int(3);
  }, get_fsol);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.record->faces[0].loops[0], 5000);
  EXPECT_EQ(r.record->faces[0].loops[5000], 3);
  EXPECT_EQ(r.record->faces[0].colour, 3);
  free_fsol(&r.record);
}

// Counts the payload cannot hold fail with status -1. Vertex and face counts fail before any fsol
// exists, so no record comes back. Loop counts and sizes are read after the fsol was made, so that
// record is returned and must still be freed.
TEST_P(Facets, BadFsolCountsFailBeforeSizingAnything) {
  /// One face with one loop of size `n` after the counts 0 vertices, 1 face.
  auto one_loop = [](int32_t loops, int32_t n) {
    // The size n is followed by eight zero indices: enough for a loop of up to 8, but not for the
    // size 1000000 case.
    return [=](gco_value_writer& w) {
      put_ints(w, {1, 0, 1, loops});
      put_doubles(w, {0, 0, 1});
      put_ints(w, {n, 0, 0, 0, 0, 0, 0, 0, 0});
    };
  };
  struct bad_case {
    const char* name;
    payload_writer_fn put;
    bool record_made;
  } cases[] = {
      {"negative vertex count", [](gco_value_writer& w) { put_ints(w, {1, -1, 0}); }, false},
      {"vertex count beyond the file", [](gco_value_writer& w) { put_ints(w, {1, 100000000, 0}); }, false},
      {"face count beyond the file", [](gco_value_writer& w) { put_ints(w, {1, 0, 2000000000}); }, false},
      {"negative loop count", one_loop(-1, 1), true},
      {"negative loop size", one_loop(1, -3), true},
      {"loop size beyond the file", one_loop(1, 1000000), true},
  };
  for (const bad_case& c : cases) {
    auto r = read_payload<fsol>(GetParam(), c.put, get_fsol);
    EXPECT_EQ(r.status, -1) << c.name;
    EXPECT_EQ(r.record != nullptr, c.record_made) << c.name;
    if (r.record != nullptr) free_fsol(&r.record);
  }
}

TEST_P(Facets, Fsol2Payloads) {
  struct fsol2_case {
    int32_t version;
    int32_t groups;
  } cases[] = {{fsol_version_without_colours, 2}, {1, 2}, {3, 0}, {fsol_version_without_colours, -3}};
  for (const fsol2_case& c : cases) {
    const bool colours = c.version != fsol_version_without_colours;
    auto r = read_payload<fsol2>(GetParam(), [&](gco_value_writer& w) {
      // 3 vertices and 2 faces, then 18 doubles: the 9 vertex coordinates 0 to 8, then the 9
      // vertex normal components. That is why vertex_normals[0][0] is 9.
      put_ints(w, {c.version, 3, 2});
      for (int k = 0; k < 18; ++k) w.put_double(k);
      // Face 0 holds 10, its loop count 1, 11 and 12 (the last expected in value3), then one loop
      // {3, 0, 1, 2}. Face 1 has a loop count of 0 and no loop.
      put_ints(w, {10, 1, 11, 12, 3, 0, 1, 2});
      if (colours) w.put_int(0x123456);
      put_ints(w, {20, 0, 21, 22});
      if (colours) w.put_int(5);
      w.put_int(c.groups);
      // Group 0 has value 100 and two facet indices {0, 1}. Group 1 has value 101 and a facet
      // count of 0, so its ifacet is expected to stay null.
      if (c.groups > 0) put_ints(w, {100, 2, 0, 1, 101, 0});
    }, get_fsol2);
    ASSERT_EQ(r.status, 0) << c.version << " " << c.groups;
    const fsol2* f = r.record;
    EXPECT_EQ(f->vertex_normals[0][0], 9);
    EXPECT_EQ(f->faces[0].value3, 12);
    EXPECT_EQ(loops_of(f->faces[0].loops, 1), std::vector<int32_t>({3, 0, 1, 2}));
    EXPECT_EQ(f->faces[1].loops, nullptr);
    EXPECT_EQ(f->faces[0].colour, colours ? 0x123456 : fsol_no_colour);
    EXPECT_EQ(f->faces[1].colour, colours ? 5 : fsol_no_colour);
    EXPECT_EQ(f->group_count, c.groups);  // a negative count is kept as read
    // Face_facets is only allocated for a positive group count, so both 0 and -3 leave it null.
    EXPECT_EQ(f->Face_facets != nullptr, c.groups > 0);
    if (c.groups > 0) {
      EXPECT_EQ(f->Face_facets[0]->value, 100);
      EXPECT_EQ(f->Face_facets[0]->ifacet[1], 1);
      EXPECT_EQ(f->Face_facets[1]->count, 0);
      EXPECT_EQ(f->Face_facets[1]->ifacet, nullptr);
    }
    free_fsol2(&r.record);
  }
}

TEST_P(Facets, Fsol2GroupCountsAreCheckedLikeEveryOther) {
  auto r = read_payload<fsol2>(GetParam(), [](gco_value_writer& w) {
    // Version 1, no vertices, no faces, then one group of value 5 with facet count -2. Unlike a
    // negative group count, a negative facet count fails the read.
    put_ints(w, {1, 0, 0, 1, 5, -2});
  }, get_fsol2);
  EXPECT_EQ(r.status, -1);
  ASSERT_NE(r.record, nullptr);  // made before the failing group: freed with the model
  free_fsol2(&r.record);
}

TEST(FacetSolids, CreateCodesAndGuardedFree) {
  // fsol_fill with 2 vertices and 3 faces gives faces with no loops and colour fsol_no_colour.
  fsol* f = create_fsol(fsol_fill, 2, 3);
  EXPECT_EQ(f->faces[2].colour, fsol_no_colour);
  EXPECT_EQ(f->faces[2].loops, nullptr);
  fsol* unknown = nullptr;
  // An unknown create code prints error 2 yet still returns an fsol, with face_count 0.
  EXPECT_EQ(stdout_of([&] { unknown = create_fsol(2852, 1, 1); }), gco_err(2, "create_fsol"));
  EXPECT_EQ(unknown->face_count, 0);
  fsol2* g = create_fsol2(fsol2_fill, 1, 1);
  // fsol2_fill sets value1 and value3 of each face to -1 and leaves the facet groups null.
  EXPECT_EQ(g->faces[0].value1, -1);
  EXPECT_EQ(g->faces[0].value3, -1);
  EXPECT_EQ(g->Face_facets, nullptr);
  fsol2* empty = create_fsol2(-1);
  free_fsol(&f);
  free_fsol(&unknown);
  free_fsol2(&g);
  free_fsol2(&empty);
  // Freeing f again after it was freed above prints error 1, as does a null address given to
  // free_fsol2. free_csol, free_detail and free_ditto stay silent in the same case, as the
  // composite test checks.
  EXPECT_EQ(stdout_of([&] { free_fsol(&f); }), gco_err(1, "free_fsol"));
  EXPECT_EQ(stdout_of([&] { free_fsol2(nullptr); }), gco_err(1, "free_fsol2"));
}

// ---------------------------------------------------------------------------------------
// Composites

TEST_P(Facets, CsolPayloads) {
  struct csol_case {
    const char* name;
    // For version 4 an extra count and its extras follow the entries; version 3 stops after them.
    // Each entry takes four ints, so with 2 entries the values 1 to 8 fill them, and
    // entry_values[1] is expected to be 8, the last int of the second entry.
    std::vector<int32_t> ints;
    int32_t status;
    int32_t entries, extras;
  } cases[] = {
      {"version 3 ends after the values", {3, 2, 1, 2, 3, 4, 5, 6, 7, 8}, 0, 2, 0},
      {"version 4 carries extras", {4, 1, 1, 2, 3, 9, 2, 50, 51}, 0, 1, 2},
      {"version 4 with no extras", {4, 1, 1, 2, 3, 9, 0}, 0, 1, 0},
      {"no entries", {4, 0, 0}, 0, 0, 0},
      {"a negative entry count means none", {4, -1, 0}, 0, -1, 0},
      {"a negative extra count means none", {4, 1, 1, 2, 3, 9, -1}, 0, 1, -1},
      {"a very negative extra count reads nothing more", {4, 0, -2147483647 - 1}, 0, 0, -2147483647 - 1},
      {"version 3 with a negative entry count", {3, -5}, 0, -5, 0},
      {"cut in the entries", {3, 2, 1, 2, 3}, -1, 0, 0},
  };
  for (const csol_case& c : cases) {
    auto r = read_payload<csol>(GetParam(), [&](gco_value_writer& w) {
      for (int32_t v : c.ints) w.put_int(v);
    }, get_csol);
    EXPECT_EQ(r.status, c.status) << c.name;
    // No case, not even the cut one, prints a message.
    EXPECT_TRUE(r.lines.empty()) << c.name;
    // A record is returned only on success, so a cut payload leaves nothing to free.
    EXPECT_EQ(r.record != nullptr, c.status == 0) << c.name;
    if (r.record == nullptr) continue;
    EXPECT_EQ(r.record->entry_count, c.entries) << c.name;
    EXPECT_EQ(r.record->extra_count, c.extras) << c.name;
    // extras is allocated only for a positive extra count. -1 and INT_MIN are kept in extra_count
    // without sizing or reading anything.
    EXPECT_EQ(r.record->extras != nullptr, c.extras > 0) << c.name;
    if (c.entries == 2) {
      EXPECT_EQ(r.record->entry_values[1], 8);
    }
    if (c.extras == 2) {
      EXPECT_EQ(r.record->extras[1], 51);
    }
    free_csol(&r.record);
  }
}

TEST_P(Facets, DetailAndDittoPayloads) {
  // A member count of -1 means no detail at all: status 0 and a null record.
  auto none = read_payload<detail>(GetParam(), [](gco_value_writer& w) { put_ints(w, {1, -1}); }, get_detail);
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.record, nullptr);
  auto empty = read_payload<detail>(GetParam(), [](gco_value_writer& w) { put_ints(w, {1, 0}); }, get_detail);
  ASSERT_NE(empty.record, nullptr);
  EXPECT_EQ(empty.record->members, nullptr);
  free_detail(&empty.record);
  auto three = read_payload<detail>(GetParam(), [](gco_value_writer& w) { put_ints(w, {1, 3, 7, 8, 9}); }, get_detail);
  ASSERT_EQ(three.status, 0);
  // A read detail gets type 35, the same type create_detail gives for code 0.
  EXPECT_EQ(three.record->type, 35);
  EXPECT_EQ(three.record->members[2], 9);
  free_detail(&three.record);
  // A member count of 30000 with one member present fails and returns no record.
  auto beyond = read_payload<detail>(GetParam(), [](gco_value_writer& w) { put_ints(w, {1, 30000, 7}); }, get_detail);
  EXPECT_EQ(beyond.status, -1);
  EXPECT_EQ(beyond.record, nullptr);

  auto no_ditto = read_payload<ditto>(GetParam(), [](gco_value_writer& w) { put_ints(w, {1, -1}); }, get_ditto);
  EXPECT_EQ(no_ditto.status, 0);
  EXPECT_EQ(no_ditto.record, nullptr);
  auto d = read_payload<ditto>(GetParam(), [](gco_value_writer& w) {
    put_ints(w, {1, 4});
    // 13 doubles 0.5 to 12.5: the first goes to value and the other twelve to matrix, so
    // matrix[11] is 12.5.
    for (int k = 0; k < 13; ++k) w.put_double(k + 0.5);
  }, get_ditto);
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(d.record->reference, 4);
  EXPECT_EQ(d.record->value, 0.5);
  EXPECT_EQ(d.record->matrix[11], 12.5);
  free_ditto(&d.record);
  auto cut = read_payload<ditto>(GetParam(), [](gco_value_writer& w) {
    put_ints(w, {1, 4});
    // Only three doubles: value 1, matrix[0] 2 and matrix[1] 3. The rest of the matrix stays 0 in
    // the record returned with status -1.
    put_doubles(w, {1, 2, 3});
  }, get_ditto);
  EXPECT_EQ(cut.status, -1);
  ASSERT_NE(cut.record, nullptr);  // made from what was read
  EXPECT_EQ(cut.record->matrix[1], 3);
  EXPECT_EQ(cut.record->matrix[2], 0);
  free_ditto(&cut.record);
}

TEST(Composites, CreateCodesAndFree) {
  detail* g = create_detail(2);
  detail* g2 = create_detail(-2);
  detail* dd = create_detail(0);
  // Codes 2 and -2 create type 45, code 0 type 35, and code 1 prints error 2.
  EXPECT_EQ(g->type, 45);
  EXPECT_EQ(g2->type, 45);
  EXPECT_EQ(dd->type, 35);
  detail* bad = nullptr;
  EXPECT_EQ(stdout_of([&] { bad = create_detail(1); }), gco_err(2, "create_detail"));
  const int32_t members[2] = {3, 4};
  // group_fill takes the member count and the member ids; detail_member_count reports the 2 given.
  detail* group = create_detail(group_fill, 2, members);
  EXPECT_EQ(group->type, 45);
  EXPECT_EQ(detail_member_count(group), 2);
  for (detail** r : {&g, &g2, &dd, &bad, &group}) free_detail(r);
  ditto* d = create_ditto(0);
  // Code 0 puts 1 in matrix[0], [4] and [8], the diagonal of the first nine entries, and 0 in
  // matrix[9].
  EXPECT_EQ(d->matrix[0], 1);
  EXPECT_EQ(d->matrix[4], 1);
  EXPECT_EQ(d->matrix[8], 1);
  EXPECT_EQ(d->matrix[9], 0);
  free_ditto(&d);
  csol* c = nullptr;
  EXPECT_EQ(stdout_of([&] { c = create_csol(2801); }), gco_err(2, "create_csol"));
  free_csol(&c);
  // Negative counts mean none: kept as given, nothing sized or copied from them.
  EXPECT_EQ(stdout_of([&] { c = create_csol(csol_fill, -3, nullptr, nullptr, -2147483647 - 1, nullptr); }), "");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->entry_count, -3);
  EXPECT_EQ(c->extra_count, -2147483647 - 1);
  EXPECT_EQ(c->extras, nullptr);
  free_csol(&c);
  // Each of these pointers was already freed above, and these three routines print nothing for it,
  // unlike free_fsol.
  EXPECT_EQ(stdout_of([&] { free_csol(&c); free_detail(&g); free_ditto(&d); }), "");
}

}  // namespace
