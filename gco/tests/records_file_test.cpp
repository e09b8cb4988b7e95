// A GCO file holding every geometry record type, in both encodings: it reads to the end
// with the model it was written from, writes back the same, and its mutations and
// truncations end in -1 or a count (the sanitizer builds check the memory side).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gco/analytic_surfaces.h"
#include "gco/attributes.h"
#include "gco/brep.h"
#include "gco/composites.h"
#include "gco/curves.h"
#include "gco/facet_solids.h"
#include "gco/polys_to_tris.h"
#include "gco/psurface.h"
#include "gco/swept_surfaces.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

gco_entity* add(gco_model* m, int32_t type, void* object) {
  gco_entity* slot = gco_append_entity(m, type);
  slot->object = object;
  return slot;
}

/// A model of every record type (entity ids in the order of the calls below).
void build_all_records(gco_model* m) {
  const double poles[16] = {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1, 3, 1, 0, 0.5};
  const double knots[5] = {0, 0, 0.5, 1, 1};
  const double extra[3] = {1, 2, 3}, range[2] = {0.1, 0.9};
  const int16_t flags5[5] = {1, -2, 3, -4, 5}, flags7[7] = {7, 6, 5, 4, 3, 2, 1};
  const double origin[3] = {1, 2, 3}, ref[3] = {0, 1, 0}, axis[3] = {0, 0, 1};
  const double matrix[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  const double line[6] = {0, 0, 0, 4, 5, 6};

  add(m, 1, create_point(point_from_values, 1.25, -2.5, 1e-300));
  add(m, 2, create_conic(conic_ellipse, origin, {1, 2, 3, 4, 5}, matrix));
  add(m, 3, create_string({{string_line_array, 2, line}, {string_end}}));
  add(m, 6, create_pcurve(pcurve_nurbs, 2, 4, poles, knots, extra, 1, range, flags5));
  add(m, 6, create_pcurve(pcurve_uniform_s, 3, 4, poles));
  add(m, 7, create_psurface(psurface_nurbs, 1, 1, 2, 2, poles, 0.5, knots, knots, extra, flags7));
  add(m, 8, create_tcylinder(-1));
  add(m, 9, create_srevolution(-1));
  add(m, 10, create_rsurface(-1));
  const double zero[3] = {0, 0, 0};
  add(m, 22, create_plane(plane_fill, 0, 0, 2, 7, origin, ref, zero));  // y made from the normal
  add(m, 23, create_vertex(vertex_fill, origin, 9, 3, std::vector<int32_t>{4, 5, 6}.data()));
  add(m, 24, create_edge(edge_fill, 1, 1, std::vector<int32_t>{23, 99}.data(), std::vector<int32_t>{2, 3}.data()));
  face* f = create_face(face_fill, 1, 2, 2, 3, 4);
  f->loop_sizes[0] = 2;
  f->loop_sizes[1] = 1;
  for (int k = 0; k < 3; ++k) {
    f->edges[k] = 30 + k;
    f->senses[k] = k == 1 ? -1 : 1;
    f->pcurves[k] = create_pcurve(pcurve_uniform_z, 1, 2, poles);
  }
  add(m, 25, f);
  add(m, 26, create_bsolid(bsolid_fill, 5, 1, std::vector<int32_t>{1}.data(), std::vector<int32_t>{12}.data()));
  add(m, 26, nullptr);  // no shells: no record
  fsol* s = create_fsol(fsol_fill, 3, 2);
  for (int k = 0; k < 9; ++k) s->vertices[k / 3][k % 3] = k;
  s->faces[0].loop_count = 1;
  s->faces[0].loops = static_cast<int32_t*>(gco_malloc(5 * sizeof(int32_t)));
  std::copy_n(std::vector<int32_t>{4, 0, 1, 2, 0}.data(), 5, s->faces[0].loops);
  s->faces[0].colour = 0x00FF00;
  add(m, 28, s);
  add(m, 30, create_csol(csol_fill, 1, std::vector<int32_t>{1, 2, 3}.data(), std::vector<int32_t>{4}.data(), 2,
                         std::vector<int32_t>{5, 6}.data()));
  add(m, 31, create_cylinder(cylinder_frame, 2, origin, ref, axis));
  add(m, 32, create_cone(cone_frame, 2, 0.5, origin, ref, axis));
  add(m, 33, create_sphere(sphere_frame, 3, origin, ref, axis));
  add(m, 34, create_torus(torus_frame, 3, 1, origin, ref, axis));
  add(m, 35, create_detail(detail_fill, 2, std::vector<int32_t>{1, 2}.data()));
  add(m, 35, nullptr);  // n -1: no record
  add(m, 36, create_ditto(-1));
  add(m, 36, nullptr);  // reference -1: no record
  add(m, 45, create_detail(group_fill, 3, std::vector<int32_t>{7, 8, 9}.data()));
  fsol2* s2 = create_fsol2(fsol2_fill, 1, 1);
  s2->group_count = 1;
  s2->Face_facets = gco_new_array<Face_faces_struct*>(1);
  s2->Face_facets[0] = static_cast<Face_faces_struct*>(gco_calloc(1, sizeof(Face_faces_struct)));
  s2->Face_facets[0]->count = 1;
  s2->Face_facets[0]->ifacet = static_cast<int32_t*>(gco_malloc(sizeof(int32_t)));
  s2->Face_facets[0]->ifacet[0] = 0;
  add(m, 47, s2);
}

class AllRecords : public testing::TestWithParam<gco_encoding> {
 protected:
  void SetUp() override { reset_polys_to_tris_flags_for_tests(); }
  void TearDown() override { reset_polys_to_tris_flags_for_tests(); }
};
INSTANTIATE_TEST_SUITE_P(Encodings, AllRecords, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

TEST_P(AllRecords, ReadToTheEndWithTheRightModel) {
  owned_model source;
  build_all_records(source.get());
  bool ok = false;
  const std::string bytes = gco_model_bytes(source.model, GetParam(), {}, &ok);
  ASSERT_TRUE(ok);
  owned_model m;
  progress_capture capture;
  ASSERT_EQ(read_gco_memory(bytes.data(), bytes.size(), "all", m.get()), source->count);
  const std::vector<std::string> lines = capture.lines();
  // One line per entity, then the report on the unmarked fsol with a quad.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(source->count) + 1);
  EXPECT_EQ(lines[9], "gco id 9 - plane entity read");
  EXPECT_EQ(lines[26], "gco id 26 - fsol2 entity read");
  EXPECT_EQ(lines[27], "Info: Fsol gco_id 15 is type 0 and contained polygons. Did not attempt to tesselate");
  // The brep with a variant became type 27; everything else reads back as written.
  EXPECT_EQ(m->table[13].header->type, 27);
  source->table[13].header->type = 27;
  std::string why;
  EXPECT_TRUE(gco_models_equal(source.model, m.model, &why)) << why;
  EXPECT_EQ(m->table[14].object, nullptr);
  EXPECT_EQ(static_cast<detail*>(m->table[25].object)->type, 45);
  const auto* p = static_cast<const plane*>(m->table[9].object);
  EXPECT_EQ(p->y_direction[0], -1.0);

  // Written again in either encoding, it reads back the same.
  for (gco_encoding again : {gco_encoding::text, gco_encoding::binary}) {
    const std::string second = gco_model_bytes(m.model, again, {}, &ok);
    ASSERT_TRUE(ok);
    owned_model n;
    progress_capture quiet;
    ASSERT_EQ(read_gco_memory(second.data(), second.size(), "again", n.get()), m->count);
    EXPECT_TRUE(gco_models_equal(m.model, n.model, &why)) << why;
  }
}

TEST_P(AllRecords, MutationsAndTruncationsEndInMinusOneOrACount) {
  owned_model source;
  build_all_records(source.get());
  const std::string seed = gco_model_bytes(source.model, GetParam());
  auto read_quietly = [](const std::string& bytes) {
    owned_model m;
    progress_capture quiet;
    int32_t n = 0;
    stdout_of([&] { n = read_gco_memory(bytes.data(), bytes.size(), "mutant", m.get()); });
    EXPECT_TRUE(n == -1 || n == m->count);
    return n;
  };
  for (std::size_t n = 8; n + 1 < seed.size(); n += 7) EXPECT_EQ(read_quietly(seed.substr(0, n)), -1) << n;
  std::mt19937 rng(7);
  const unsigned char interesting[] = {0x00, 0xFF, 0x7F, 0x80, '-', '9', ',', ' ', '\n', 0x01};
  for (int round = 0; round < 1500; ++round) {
    std::string bytes = seed;
    for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
      std::size_t at = 8 + rng() % (bytes.size() - 8);
      if (rng() % 2) {
        bytes[at] = static_cast<char>(interesting[rng() % sizeof interesting]);
      } else {
        bytes[at] = static_cast<char>(rng());
      }
    }
    read_quietly(bytes);
  }
}

}  // namespace
