// A sample model holding every geometry record type.
#include "gco/writer/sample_records.h"

#include <algorithm>
#include <vector>

#include "gco/analytic_surfaces.h"
#include "gco/brep.h"
#include "gco/composites.h"
#include "gco/curves.h"
#include "gco/facet_solids.h"
#include "gco/gco_alloc.h"
#include "gco/psurface.h"
#include "gco/swept_surfaces.h"
#include "gco/writer/gco_writer.h"

namespace {

// Appends an entity of `type` and stores the record in it. A NULL object gives an entity without a
// record, as the brep, detail and ditto below use.
gco_entity* add(gco_model* m, int32_t type, void* object) {
  gco_entity* slot = gco_append_entity(m, type);
  slot->object = object;
  return slot;
}

}  // namespace

// The order fixes each entity's position. On an empty model the seed files take position 15 as the
// fsol, 16 as the csol and 26 as the fsol2. Adding or moving a record shifts these positions and
// changes the 27 counted in sample_record_count.
void append_sample_records(gco_model* m) {
  // One pole array of 16 values and one knot array of 5 serve every curve and surface below, each
  // with the counts its constructor is given. matrix is a quarter turn about z.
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
  // The normal (0, 0, 2) is not of unit length, and the third vector is zero.
  add(m, 22, create_plane(plane_fill, 0, 0, 2, 7, origin, ref, zero));  // y made from the normal
  // Each temporary vector lives to the end of its full expression, so its data() pointer is valid
  // only during the create call.
  add(m, 23, create_vertex(vertex_fill, origin, 9, 3, std::vector<int32_t>{4, 5, 6}.data()));
  add(m, 24, create_edge(edge_fill, 1, 1, std::vector<int32_t>{23, 99}.data(), std::vector<int32_t>{2, 3}.data()));
  // The loop sizes 2 and 1 add up to the three edges filled below. Edges 30, 31 and 32 get senses
  // 1, -1 and 1, and each edge has its own pcurve.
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
  // k / 3 picks the vertex and k % 3 the coordinate, so the three vertices are (0, 1, 2), (3, 4,
  // 5) and (6, 7, 8).
  for (int k = 0; k < 9; ++k) s->vertices[k / 3][k % 3] = k;
  // Only the first face gets a loop: five values in a buffer taken from gco_malloc.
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
  // The fsol2 gets one group. group_count is set to match the single pointer allocated, and that
  // group's facet list, taken from gco_calloc and gco_malloc, holds facet 0.
  fsol2* s2 = create_fsol2(fsol2_fill, 1, 1);
  s2->group_count = 1;
  s2->Face_facets = gco_new_array<Face_faces_struct*>(1);
  s2->Face_facets[0] = static_cast<Face_faces_struct*>(gco_calloc(1, sizeof(Face_faces_struct)));
  s2->Face_facets[0]->count = 1;
  s2->Face_facets[0]->ifacet = static_cast<int32_t*>(gco_malloc(sizeof(int32_t)));
  s2->Face_facets[0]->ifacet[0] = 0;
  add(m, 47, s2);
  append_feature_records(m);
}
