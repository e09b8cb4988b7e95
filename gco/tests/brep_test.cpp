// B-rep topology: vertex, edge, face and brep payload tables in both encodings, create
// codes and the free routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/brep.h"
#include "gco/curves.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

class Brep : public testing::TestWithParam<gco_encoding> {};
INSTANTIATE_TEST_SUITE_P(Encodings, Brep, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

TEST_P(Brep, VertexPayloads) {
  struct vertex_case {
    const char* name;
    int32_t n;
    int32_t status;
  } cases[] = {{"three items", 3, 0}, {"no items", 0, 0}, {"negative count", -1, -1},
               {"count beyond the file", 1000, -1}};
  for (const vertex_case& c : cases) {
    // read_payload writes the payload in the given encoding, reads it with get_vertex and returns
    // the status, the record and the printed lines.
    auto r = read_payload<vertex>(GetParam(), [&](gco_value_writer& w) {
      w.put_int(1);
      put_doubles(w, {1, 2, 3});
      put_ints(w, {77, c.n, 10, 11, 12});
    }, get_vertex);
    EXPECT_EQ(r.status, c.status) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(r.lines, std::vector<std::string>{"Error in creation of vertex object"}) << c.name;
      continue;
    }
    EXPECT_EQ(r.record->value, 77);
    EXPECT_EQ(r.record->count, c.n);
    // An items array exists only when the count is positive.
    EXPECT_EQ(r.record->items != nullptr, c.n > 0);
    if (c.n == 3) {
      EXPECT_EQ(r.record->items[2], 12);
    }
    free_vertex(&r.record);
  }
}

TEST_P(Brep, EdgePayloadsKeepTheirVertexCountAndTwoVertexSlots) {
  struct edge_case {
    int32_t vertex_count;
    int32_t stored;
    std::vector<int32_t> vertices;
  } cases[] = {{2, 2, {5, 6}}, {1, 1, {5, -1}}, {0, 0, {-1, -1}}, {3, 3, {5, 6}}, {-4, -4, {-1, -1}}};
  for (const edge_case& c : cases) {
    auto r = read_payload<edge>(GetParam(), [&](gco_value_writer& w) {
      put_ints(w, {1, 9, c.vertex_count, 5, 6, 7, 8, 1, 2, 3, 4});
    }, get_edge);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.record->vertex_count, c.stored) << c.vertex_count;
    EXPECT_EQ(std::vector<int32_t>(r.record->vertices, r.record->vertices + 2), c.vertices);
    // links and reserved do not move with the vertex count: links[1] is 8 and reserved[3] stays 0
    // in every case.
    EXPECT_EQ(r.record->links[1], 8);
    EXPECT_EQ(r.record->reserved[3], 0);
    free_block(&r.record);
  }
  // A payload that ends after the two vertex ids fails with the edge message.
  auto cut = read_payload<edge>(GetParam(), [](gco_value_writer& w) { put_ints(w, {1, 9, 2, 5, 6}); }, get_edge);
  EXPECT_EQ(cut.status, -1);
  EXPECT_EQ(cut.lines, std::vector<std::string>{"Error in creation of edge object"});
}

// Writes a pcurve payload whose first double is x, so each pcurve read into a face can be told
// apart by poles[0].
void put_pcurve(gco_value_writer& w, double x) {
  put_ints(w, {1, 's', 1, 2});
  put_doubles(w, {x, 0, 0, 1, x, 1, 0, 1});
}

TEST_P(Brep, FacePayloads) {
  struct face_case {
    const char* name;
    std::function<void(gco_value_writer&)> body;  // after version, value1, value2
    int32_t status;
    std::vector<std::string> lines;
    std::function<void(const face*)> check;
  };
  const face_case cases[] = {
      {"two loops with pcurves",
       [](gco_value_writer& w) {
         // These values are, in order: loop count 2, loop sizes 2 and 1, edges 40 41 42, senses 1
         // -1 1 and pcurve flag 1. Three pcurves and the tail 5 follow.
         put_ints(w, {2, 2, 1, 40, 41, 42, 1, -1, 1, 1});
         put_pcurve(w, 1);
         put_pcurve(w, 2);
         put_pcurve(w, 3);
         w.put_int(5);
       },
       0, {},
       [](const face* f) {
         EXPECT_EQ(f->loop_count, 2);
         EXPECT_EQ(f->loop_sizes[1], 1);
         EXPECT_EQ(f->edges[2], 42);
         EXPECT_EQ(f->senses[1], -1);
         ASSERT_NE(f->pcurves[2], nullptr);
         EXPECT_EQ(f->pcurves[2]->poles[0], 3);
         EXPECT_EQ(f->tail, 5);
       }},
      {"pcurve flag other than 1",
       [](gco_value_writer& w) { put_ints(w, {1, 2, 40, 41, 1, 1, 7, 6}); }, 0, {},
       [](const face* f) {
         EXPECT_EQ(f->pcurves[0], nullptr);
         EXPECT_EQ(f->pcurves[1], nullptr);
         EXPECT_EQ(f->tail, 6);
       }},
      {"no loops", [](gco_value_writer& w) { put_ints(w, {0, 1, 9}); }, 0, {},
       [](const face* f) {
         EXPECT_EQ(f->loop_count, 0);
         // Even with no loops, loop_sizes has a first slot, and it holds 0.
         EXPECT_EQ(f->loop_sizes[0], 0);
         EXPECT_EQ(f->tail, 9);
       }},
      {"negative loop count", [](gco_value_writer& w) { put_ints(w, {-1, 0, 0}); }, -1, {}, nullptr},
      {"negative loop size", [](gco_value_writer& w) { put_ints(w, {1, -2, 0, 0}); }, -1,
       {"Error in creation of face object"}, nullptr},
      {"uses beyond the file", [](gco_value_writer& w) { put_ints(w, {2, 1000000, 1000000, 0}); }, -1,
       {"Error in creation of face object"}, nullptr},
      {"cut before the pcurve flag", [](gco_value_writer& w) { put_ints(w, {1, 2, 40, 41, 1, 1}); }, -1, {},
       [](const face* f) { EXPECT_EQ(f->edges[1], 41); }},  // the partly filled face stays
  };
  for (const face_case& c : cases) {
    auto r = read_payload<face>(GetParam(), [&](gco_value_writer& w) {
      put_ints(w, {1, 100, 200});
      c.body(w);
    }, get_face);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.lines, c.lines) << c.name;
    // A record is expected exactly when the case has a check, so a failure may still hand back a
    // partly filled face.
    EXPECT_EQ(r.record != nullptr, c.check != nullptr) << c.name;
    if (r.record == nullptr) continue;
    EXPECT_EQ(r.record->value2, 200);
    c.check(r.record);
    free_face(&r.record);
  }
}

// In text, senses that do not convert keep their default of 1, and the read still succeeds.
TEST(BrepText, FaceSensesThatDoNotConvertKeepTheirDefault) {
  // Version, value1, value2, one loop of two uses, edges 40 and 41, senses "x x", no
  // pcurves, tail 6.
  literal_reader r("QLX GCO 1 100 200 1 2 40 41 x x 0 6\n");
  ASSERT_EQ(r.open_status, 0);
  face* f = nullptr;
  progress_capture capture;
  ASSERT_EQ(get_face(r.get(), &f), 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->edges[1], 41);
  EXPECT_EQ(f->senses[0], 1);
  EXPECT_EQ(f->senses[1], 1);
  EXPECT_EQ(f->tail, 6);
  free_face(&f);
}

TEST_P(Brep, BrepPayloads) {
  struct brep_case {
    const char* name;
    std::vector<int32_t> body;  // after the version
    int32_t status;
    bool made;
  } cases[] = {
      {"two shells", {5, 2, 2, 1, 10, 11, 12}, 0, true},
      {"no shells", {5, 0}, 0, false},
      {"negative shells", {5, -3}, 0, false},
      {"negative shell size", {0, 1, -1}, -1, false},
      {"cut in the face ids", {0, 1, 3, 10}, -1, false},
  };
  for (const brep_case& c : cases) {
    auto r = read_payload<brep>(GetParam(), [&](gco_value_writer& w) {
      w.put_int(1);
      for (int32_t v : c.body) w.put_int(v);
    }, get_brep);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.record != nullptr, c.made) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(r.lines, std::vector<std::string>{"Error in creation of brep object"});
    }
    if (r.record == nullptr) continue;
    EXPECT_EQ(r.record->type, 26);
    EXPECT_EQ(r.record->variant, 5);
    // Layout: variant 5, shell count 2, shell sizes 2 and 1, then face ids 10 11 12.
    EXPECT_EQ(r.record->faces[2], 12);
    free_brep(&r.record);
  }
}

TEST(BrepRecords, CreateCodesAndFree) {
  struct empty_case {
    const char* routine;
    std::function<void*(int32_t)> create;
    std::function<void(void*)> release;
  } cases[] = {
      {"create_vertex", [](int32_t c) -> void* { return create_vertex(c); },
       [](void* r) { auto* v = static_cast<vertex*>(r); free_vertex(&v); }},
      {"create_edge", [](int32_t c) -> void* { return create_edge(c); },
       [](void* r) { auto* e = static_cast<edge*>(r); free_block(&e); }},
      {"create_face", [](int32_t c) -> void* { return create_face(c); },
       [](void* r) { auto* f = static_cast<face*>(r); free_face(&f); }},
      {"create_bsolid", [](int32_t c) -> void* { return create_bsolid(c); },
       [](void* r) { auto* b = static_cast<brep*>(r); free_brep(&b); }},
  };
  for (const empty_case& c : cases) {
    for (int32_t code : {0, -1}) {
      void* r = nullptr;
      // Codes 0 and -1 print nothing.
      EXPECT_EQ(stdout_of([&] { r = c.create(code); }), "") << c.routine;
      c.release(r);
    }
    void* r = nullptr;
    EXPECT_EQ(stdout_of([&] { r = c.create(12345); }), gco_err(2, c.routine));
    // An unknown code prints error 2 but still returns a record, which must be freed.
    ASSERT_NE(r, nullptr);
    c.release(r);
  }
  face* f = create_face(-1);
  EXPECT_EQ(f->tail, 1);
  EXPECT_EQ(f->edges, nullptr);
  free_face(&f);  // NULL arrays: only the record
  edge* e = create_edge(0);
  // Code 0 leaves both vertex slots at -1.
  EXPECT_EQ(e->vertices[1], -1);
  free_block(&e);
  f = create_face(face_fill, 1, 2, 0, 0, 3);
  // A face made with face_fill starts with senses of 1.
  EXPECT_EQ(f->senses[0], 1);
  f->pcurves[0] = create_pcurve(-1);  // owned by the face from now on
  free_face(&f);
  const int32_t sizes[2] = {2, 1}, faces[3] = {4, 5, 6};
  brep* b = create_bsolid(bsolid_fill, 0, 2, sizes, faces);
  EXPECT_EQ(b->faces[2], 6);
  free_brep(&b);
  // A negative shell count gives error 2 and NULL.
  EXPECT_EQ(stdout_of([] { EXPECT_EQ(create_bsolid(bsolid_fill, 0, -1, nullptr, nullptr), nullptr); }),
            gco_err(2, "create_bsolid"));
  vertex* none = nullptr;
  // Unlike free_attributes, these free routines print nothing for a NULL pointer or NULL address.
  EXPECT_EQ(stdout_of([&] { free_vertex(&none); free_face(nullptr); free_brep(nullptr); }), "");
}

}  // namespace
