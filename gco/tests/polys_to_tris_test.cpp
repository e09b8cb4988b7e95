// The polygon-to-triangle pass: the edge cases as one table (fans, markers, fsol2, debug
// on and off, the read-leg code), the process-wide flags, and the pass after a read of
// either encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/attributes.h"
#include "gco/facet_solids.h"
#include "gco/polys_to_tris.h"
#include "pass_test_util.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

// Turns a face array back into the face_loops form that build takes. A face with null loops comes
// back as an empty vector.
template <class Face>
face_loops faces_of(const Face* faces, int32_t count) {
  face_loops out;
  for (int32_t k = 0; k < count; ++k) {
    std::vector<int32_t> loops;
    int32_t at = 0;
    for (int32_t l = 0; faces[k].loops != nullptr && l < faces[k].loop_count; ++l) {
      loops.insert(loops.end(), faces[k].loops + at, faces[k].loops + at + 1 + faces[k].loops[at]);
      at += 1 + faces[k].loops[at];
    }
    out.push_back(loops);
  }
  return out;
}

// Only type 28 is read as fsol, and anything else is treated as fsol2; callers pass only slots
// that have an object.
face_loops faces_of(const gco_entity& slot) {
  if (slot.header->type == 28) {
    const auto* f = static_cast<const fsol*>(slot.object);
    return faces_of(f->faces, f->face_count);
  }
  const auto* f = static_cast<const fsol2*>(slot.object);
  return faces_of(f->faces, f->face_count);
}

std::vector<int32_t> attribute_ids(const gco_entity& slot) {
  std::vector<int32_t> ids;
  for (int32_t k = 0; slot.attributes != nullptr && k < slot.attributes->count; ++k) {
    ids.push_back(slot.attributes->entries[k].id);
  }
  return ids;
}

const std::string kFound = "Polygons found during read. Converting to tris";
const std::string kStart = "Converting polygons to tris. Starting search for polygons";
const std::string kDone = "Converting polygons to tris. Completed search for polygons";
// A quad fanned from its first vertex 10 gives the triangles (10, 11, 12) and (10, 12, 13).
const face_loops kQuad = {{4, 10, 11, 12, 13}};
const face_loops kQuadFan = {{3, 10, 11, 12}, {3, 10, 12, 13}};

// faces_after lists only entities with an object, in order, while ids_after has one entry per
// entity.
struct conversion_case {
  const char* name;
  std::vector<entity_def> entities;
  bool debug = false;
  int32_t polys_to_tris = 1;
  std::vector<face_loops> faces_after;            // per entity with an object
  std::vector<std::vector<int32_t>> ids_after;   // per entity
  std::vector<std::string> lines;
  bool screen = false;                            // the first-conversion message on screen
};

class Conversion : public testing::TestWithParam<conversion_case> {
 protected:
  // The pass keeps process-wide flags, so each case starts from cleared flags and puts
  // polys_to_tris back to 1, keeping cases from leaking into each other.
  void SetUp() override { reset_polys_to_tris_flags_for_tests(); }
  void TearDown() override {
    reset_polys_to_tris_flags_for_tests();
    g_gco_read_settings.polys_to_tris = 1;
  }
};

TEST_P(Conversion, GivesTheFansAndMessages) {
  const conversion_case& c = GetParam();
  owned_model m;
  build(m.get(), c.entities);
  g_gco_read_settings.polys_to_tris = c.polys_to_tris;
  progress_capture capture;
  // Set after the capture is made, because progress_capture resets the switches to their defaults.
  g_progress.debug = c.debug ? 1 : 0;
  std::string screen = stdout_of([&] { convert_polygons_to_tris(m->table, m->count); });
  EXPECT_EQ(capture.lines(), c.lines);
  EXPECT_EQ(screen, c.screen ? kFound + "\n" : "");
  std::size_t with_object = 0;
  for (int32_t id = 0; id < m->count; ++id) {
    const gco_entity& slot = m->table[id];
    EXPECT_EQ(attribute_ids(slot), c.ids_after[static_cast<std::size_t>(id)]) << "entity " << id;
    // Slots without an object have no faces to compare, so with_object counts only the slots that
    // do.
    if (slot.object == nullptr) continue;
    ASSERT_LT(with_object, c.faces_after.size());
    EXPECT_EQ(faces_of(slot), c.faces_after[with_object++]) << "entity " << id;
  }
}

// Conversion needs a CGR_FLAG of exactly "CGR" or a TEXTURE_UV beside TO_TRIS. The TO_TRIS entry
// is then removed and the entries after it move up. fsol2 is never converted. A read-leg code of 1
// on the first design entity (type 13) stops all conversion, and a negative status skips the
// entity.
std::vector<conversion_case> conversion_cases() {
  const int32_t cgr = attribute_id_cgr_flag, tex = attribute_id_texture_uv, tri = attribute_id_triangulate;
  // In the triangle case, the two-vertex loop and the empty face yield no triangle, so only the
  // triangle and the quad's two fans remain. In the hole case, only the outer loop of the face is
  // fanned.
  return {
      {"QuadBecomesTwoTriangles", {{28, kQuad, {kCgr, kConvert}}}, false, 1, {kQuadFan}, {{cgr}},
       {kFound}, true},
      {"PentagonFansFromItsFirstVertex",
       {{28, {{5, 1, 2, 3, 4, 5}}, {kTexture, kConvert}}}, false, 1,
       {{{3, 1, 2, 3}, {3, 1, 3, 4}, {3, 1, 4, 5}}}, {{tex}}, {kFound}, true},
      {"TriangleStaysTwoVerticesAndNoLoopsGiveNothing",
       {{28, {{3, 7, 8, 9}, {2, 1, 2}, {}, {4, 1, 2, 3, 4}}, {kCgr, kConvert}}}, false, 1,
       {{{3, 7, 8, 9}, {3, 1, 2, 3}, {3, 1, 3, 4}}}, {{cgr}}, {kFound}, true},
      {"AHoleIsDroppedTheOuterLoopFanned",
       {{28, {{4, 0, 1, 2, 3, 3, 4, 5, 6}}, {kCgr, kConvert}}}, false, 1,
       {{{3, 0, 1, 2}, {3, 0, 2, 3}}}, {{cgr}}, {kFound}, true},
      {"CgrWithoutTheConversionAttributeIsLeft", {{28, kQuad, {kCgr, kOther}}}, false, 1, {kQuad},
       {{cgr, 500}}, {}, false},
      {"ACgrFlagOtherThanCgrIsNoMarker", {{28, kQuad, {kCgrLonger, kConvert}}}, false, 1, {kQuad},
       {{cgr, tri}},
       {"Info: Fsol gco_id 0 is type 0 and contained polygons. Did not attempt to tesselate"}, false},
      {"TextureUvConvertsAndTheEntriesAfterMoveUp",
       {{28, kQuad, {kOther, kConvert, kTexture, kCgr}}}, false, 1, {kQuadFan}, {{500, tex, cgr}},
       {kFound}, true},
      {"Fsol2IsNeverConverted", {{47, kQuad, {kCgr, kConvert}}}, false, 1, {kQuad}, {{cgr, tri}}, {},
       false},
      {"DebugOnAddsTheSearchAndEntityLines", {{28, {}, {}}, {28, kQuad, {kCgr, kConvert}}}, true, 1,
       {{}, kQuadFan}, {{}, {cgr}},
       {kStart, kFound, "Converting gco_id 1 from polygon to tris", kDone}, true},
      {"TheFirstConversionIsAnnouncedOnce",
       {{28, kQuad, {kCgr, kConvert}}, {28, kQuad, {kTexture, kConvert}}}, false, 1,
       {kQuadFan, kQuadFan}, {{cgr}, {tex}}, {kFound}, true},
      {"OnlyTheFirstUnmarkedFsolIsExaminedWithDebugOff",
       {{28, {{3, 1, 2, 3}}, {}}, {28, kQuad, {}}}, false, 1, {{{3, 1, 2, 3}}, kQuad}, {{}, {}}, {},
       false},
      {"EveryUnmarkedFsolIsExaminedWithDebugOn",
       {{28, {{3, 1, 2, 3}}, {}}, {28, kQuad, {}}}, true, 1, {{{3, 1, 2, 3}}, kQuad}, {{}, {}},
       {kStart,
        "Warning: Fsol gco_id 1 is type 0 and contained polygons. Did not attempt to tesselate",
        kDone},
       false},
      {"ReadLegCode1ConvertsNothingDebugOff",
       {{28, kQuad, {kCgr, kConvert}}, {13, {}, {leg_code(2), leg_code(1)}}}, false, 1, {kQuad},
       {{cgr, tri}, {30313, 30313}},
       {"Info: Read leg code: CatiaV4. Will not convert polygons to tris"}, false},
      {"ReadLegCode1ConvertsNothingDebugOn",
       {{13, {}, {leg_code(1)}}, {28, kQuad, {kCgr, kConvert}}}, true, 1, {kQuad},
       {{30313}, {cgr, tri}},
       {"Warning: Read leg code: CatiaV4. Will not convert polygons to tris"}, false},
      {"OnlyTheFirstDesignGivesTheReadLegCode",
       {{13, {}, {leg_code(3)}}, {13, {}, {leg_code(1)}}, {28, kQuad, {kCgr, kConvert}}}, false, 1,
       {kQuadFan}, {{30313}, {30313}, {cgr}}, {kFound}, true},
      {"PolysToTrisOffChangesNothing", {{28, kQuad, {kCgr, kConvert}}}, true, 0, {kQuad},
       {{cgr, tri}}, {}, false},
      {"ANegativeStatusIsPassedOver", {{28, kQuad, {kCgr, kConvert}, -1}}, false, 1, {kQuad},
       {{cgr, tri}}, {}, false},
  };
}

// Each instance is named after its case's name.
INSTANTIATE_TEST_SUITE_P(EdgeCases, Conversion, testing::ValuesIn(conversion_cases()),
                         [](const testing::TestParamInfo<conversion_case>& info) {
                           return std::string(info.param.name);
                         });

// The flags outlive the model. The second pass in the same process neither announces nor examines
// the unmarked fsol, yet it still fans the marked one.
TEST(ConversionFlags, LiveForTheProcess) {
  reset_polys_to_tris_flags_for_tests();
  for (int run = 0; run < 2; ++run) {
    owned_model m;
    build(m.get(), {{28, kQuad, {kCgr, kConvert}}, {28, kQuad, {}}});
    progress_capture capture;
    std::string screen = stdout_of([&] { convert_polygons_to_tris(m->table, m->count); });
    // The second read of the process announces nothing and examines no unmarked fsol.
    std::vector<std::string> expected;
    if (run == 0) {
      expected = {kFound, "Info: Fsol gco_id 1 is type 0 and contained polygons. Did not attempt to tesselate"};
    }
    EXPECT_EQ(capture.lines(), expected) << run;
    EXPECT_EQ(screen, run == 0 ? kFound + "\n" : "") << run;
    EXPECT_EQ(faces_of(m->table[0]), kQuadFan);
  }
  reset_polys_to_tris_flags_for_tests();
}

// The triangle face stays as face 0, and the pentagon becomes three triangles that each copy face
// 1's normal and colour.
TEST(Conversion, TrianglesKeepTheNormalAndColourOfTheirFace) {
  reset_polys_to_tris_flags_for_tests();
  owned_model m;
  build(m.get(), {{28, {{3, 1, 2, 3}, {5, 1, 2, 3, 4, 5}}, {kCgr, kConvert}}});
  progress_capture capture;
  stdout_of([&] { convert_polygons_to_tris(m->table, m->count); });
  const auto* f = static_cast<const fsol*>(m->table[0].object);
  ASSERT_EQ(f->face_count, 4);
  const int32_t from_face[4] = {0, 1, 1, 1};
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(f->faces[k].normal[2], from_face[k]);
    EXPECT_EQ(f->faces[k].colour, 100 + from_face[k]);
    EXPECT_EQ(f->faces[k].loop_count, 1);
  }
  reset_polys_to_tris_flags_for_tests();
}

TEST(Conversion, AFailedAllocationLeavesTheFsolAsRead) {
  // Fails the first, second, third or fourth allocation of the pass in turn. The announcement is
  // always printed first.
  for (long fail_at = 0; fail_at < 4; ++fail_at) {
    reset_polys_to_tris_flags_for_tests();
    owned_model m;
    build(m.get(), {{28, {{5, 1, 2, 3, 4, 5}, {4, 1, 2, 3, 4}}, {kCgr, kConvert}}});
    progress_capture capture;
    std::string out = stdout_of([&] {
      gco_fail_allocation_after(fail_at);
      convert_polygons_to_tris(m->table, m->count);
      gco_fail_allocation_after(-1);
    });
    const face_loops after = faces_of(m->table[0]);
    ASSERT_EQ(out.rfind(kFound + "\n", 0), 0u);
    out.erase(0, kFound.size() + 1);
    // Either error 6 comes from triangulate_fsol and the fsol is left exactly as built, or the
    // failed call was the shrinking of a loop array, which is silent and still yields five faces.
    if (out.empty()) {  // the allocation that failed was the shrinking of a loop array
      EXPECT_EQ(after.size(), 5u) << fail_at;
    } else {
      EXPECT_EQ(out, gco_err(6, "triangulate_fsol")) << fail_at;
      EXPECT_EQ(after, face_loops({{5, 1, 2, 3, 4, 5}, {4, 1, 2, 3, 4}})) << fail_at;
    }
  }
  reset_polys_to_tris_flags_for_tests();
}

class ConversionAfterRead : public testing::TestWithParam<gco_encoding> {};
INSTANTIATE_TEST_SUITE_P(Encodings, ConversionAfterRead,
                         testing::Values(gco_encoding::text, gco_encoding::binary), encoding_param_name);

// The pass runs at the end of a read of either encoding: its message follows the two entity read
// lines. The fsol is fanned, the fsol2 is left as written, and TO_TRIS is dropped from the fsol's
// attributes.
TEST_P(ConversionAfterRead, RunsOnceTheFileIsRead) {
  reset_polys_to_tris_flags_for_tests();
  owned_model source;
  build(source.get(), {{28, kQuad, {kCgr, kConvert}}, {47, kQuad, {kCgr, kConvert}}});
  bool ok = false;
  const std::string bytes = gco_model_bytes(source.model, GetParam(), {}, &ok);
  ASSERT_TRUE(ok);
  owned_model m;
  progress_capture capture;
  std::string screen = stdout_of([&] {
    // The read returns 2 for the model's two entities.
    EXPECT_EQ(read_gco_memory(bytes.data(), bytes.size(), "tris", m.get()), 2);
  });
  EXPECT_EQ(capture.lines(), std::vector<std::string>({"gco id 0 - fsol entity read",
                                                       "gco id 1 - fsol2 entity read", kFound}));
  EXPECT_EQ(faces_of(m->table[0]), kQuadFan);
  EXPECT_EQ(faces_of(m->table[1]), kQuad);
  EXPECT_EQ(attribute_ids(m->table[0]), std::vector<int32_t>{attribute_id_cgr_flag});
  reset_polys_to_tris_flags_for_tests();
}

}  // namespace
