// The entity type table. The record modules fill in the reader and free columns of
// their rows and the dispatch hooks of their records.
#include "gco/entity_types.h"

#include <array>

#include "gco/analytic_surfaces.h"
#include "gco/brep.h"
#include "gco/cad_source.h"
#include "gco/composites.h"
#include "gco/curves.h"
#include "gco/facet_solids.h"
#include "gco/materials.h"
#include "gco/psol.h"
#include "gco/psurface.h"
#include "gco/record_support.h"
#include "gco/sheets.h"
#include "gco/sketches.h"
#include "gco/swept_surfaces.h"
#include "gco/text_dimensions.h"

namespace {

// Rows in code order; a NULL reader is a record whose payload is not read yet.
gco_entity_type g_types[] = {
    {0, "redundant", nullptr, nullptr},
    {1, "point", gco_reader_of<point, get_point>, gco_free_of<point, free_point>},
    {2, "conic", gco_reader_of<conic, get_conic>, gco_free_of<conic, free_conic>},
    {3, "string", gco_reader_of<gco_string, get_string>, gco_free_of<gco_string, free_string>},
    {4, "text", gco_reader_of<text, get_text>, gco_free_of<text, free_text>},
    {6, "pcurve", gco_reader_of<pcurve, get_pcurve>, gco_free_of<pcurve, free_pcurve>},
    {7, "psurface", gco_reader_of<psurface, get_psurface>, gco_free_of<psurface, free_psurface>},
    {8, "tcylinder", gco_reader_of<tcylinder, get_tcylinder>, gco_free_of<tcylinder, free_tcylinder>},
    {9, "srevolution", gco_reader_of<srevolution, get_srevolution>, gco_free_of<srevolution, free_srevolution>},
    {10, "rsurface", gco_reader_of<rsurface, get_rsurface>, gco_free_of<rsurface, free_rsurface>},
    {11, "dimension", gco_reader_of<dimension, get_dimension>, gco_free_of<dimension, free_dimension>},
    {13, "design", gco_reader_of<design, get_design>, gco_free_of<design, free_design>},
    {14, "drawing", gco_reader_of<drawing, get_drawing>, gco_free_of<drawing, free_drawing>},
    {15, "view", gco_reader_of<view, get_view>, gco_free_of<view, free_view>},
    {16, "espace", gco_reader_of<espace, get_espace>, gco_free_of<espace, free_espace>},
    {22, "plane", gco_reader_of<plane, get_plane>, gco_free_of<plane, free_block<plane>>},
    {23, "vertex", gco_reader_of<vertex, get_vertex>, gco_free_of<vertex, free_vertex>},
    {24, "edge", gco_reader_of<edge, get_edge>, gco_free_of<edge, free_block<edge>>},
    {25, "face", gco_reader_of<face, get_face>, gco_free_of<face, free_face>},
    {26, "brep", gco_reader_of<brep, get_brep>, gco_free_of<brep, free_brep>},
    {27, "brep", gco_reader_of<brep, get_brep>, gco_free_of<brep, free_brep>},
    {28, "fsol", gco_reader_of<fsol, get_fsol>, gco_free_of<fsol, free_fsol>},
    {29, "psol", gco_reader_of<psol, get_psol>, gco_free_of<psol, free_psol>},
    {30, "csol", gco_reader_of<csol, get_csol>, gco_free_of<csol, free_csol>},
    {31, "cylinder", gco_reader_of<cylinder, get_cylinder>, gco_free_of<cylinder, free_cylinder>},
    {32, "cone", gco_reader_of<cone, get_cone>, gco_free_of<cone, free_cone>},
    {33, "sphere", gco_reader_of<sphere, get_sphere>, gco_free_of<sphere, free_sphere>},
    {34, "torus", gco_reader_of<torus, get_torus>, gco_free_of<torus, free_torus>},
    {35, "detail", gco_reader_of<detail, get_detail>, gco_free_of<detail, free_detail>},
    {36, "ditto", gco_reader_of<ditto, get_ditto>, gco_free_of<ditto, free_ditto>},
    {37, "dimension2", gco_reader_of<dimension2, get_dimension2>, gco_free_of<dimension2, free_dimension2>},
    {38, "xhatch", gco_reader_of<xhatch, get_xhatch>, gco_free_of<xhatch, free_xhatch>},
    {39, "cst", gco_reader_of<cst, get_cst>, gco_free_of<cst, free_cst>},
    {40, "constraint", gco_reader_of<constraint, get_constraint>, gco_free_of<constraint, free_constraint>},
    {41, "sketch", gco_reader_of<sketch, get_sketch>, gco_free_of<sketch, free_sketch>},
    {42, "expression", gco_reader_of<expression, get_expression>, gco_free_of<expression, free_expression>},
    {44, "comp_crv", gco_reader_of<comp_crv, get_comp_crv>, gco_free_of<comp_crv, free_comp_crv>},
    {45, "group", gco_reader_of<detail, get_detail>, gco_free_of<detail, free_detail>},   // read with the detail reader
    {46, "3d view", gco_reader_of<view_3d, get_view_3d>, gco_free_of<view_3d, free_expression>},
    {47, "fsol2", gco_reader_of<fsol2, get_fsol2>, gco_free_of<fsol2, free_fsol2>},
    {48, "material", gco_reader_of<material, get_material>, gco_free_of<material, free_material>},
};

// The index array has one slot for each code from 0 to this value, so every row's code must lie in
// that range.
constexpr int32_t kHighestCode = 48;

/// Index of each code's row, -1 for codes outside the table.
const std::array<int8_t, kHighestCode + 1>& type_index() {
  // Built once, on the first call, as a function-local static. Every slot starts at -1, then each
  // row writes its own position into the slot of its code. If two rows shared a code, the later
  // row would win. Indices must fit in int8_t, so the table must stay under 128 rows.
  static const std::array<int8_t, kHighestCode + 1> index = [] {
    std::array<int8_t, kHighestCode + 1> built{};
    // A -1 slot marks a gap in the codes, such as 5 or 43, and row_of turns it into NULL.
    for (auto& i : built) i = -1;
    for (std::size_t k = 0; k < sizeof g_types / sizeof g_types[0]; ++k) {
      // For example, pcurve (code 6) is the sixth row, index 5, so built[6] becomes 5, while
      // built[5] stays -1.
      built[static_cast<std::size_t>(g_types[k].code)] = static_cast<int8_t>(k);
    }
    return built;
  }();
  return index;
}

gco_entity_type* row_of(int32_t code) {
  // This range check comes before indexing because the array has only 49 slots. A negative code
  // cast to size_t would become a huge index.
  if (code < 0 || code > kHighestCode) return nullptr;
  int8_t k = type_index()[static_cast<std::size_t>(code)];
  // Code 5 finds -1 and gives NULL; code 48 finds the index of the material row, the last one.
  return k < 0 ? nullptr : &g_types[k];
}

}  // namespace

// The initialisers follow the member order of gco_dispatch_hooks: brep_variant,
// group_member_count, add_cad_source, dump_material. The lambda adapts the typed dump_material to
// the hook's const void* signature. None of the four is NULL here, so the dispatch runs each
// special step.
gco_dispatch_hooks g_gco_dispatch_hooks = {
    brep_variant_of,
    detail_member_count,
    add_cad_source,
    [](const void* record) { dump_material(static_cast<const material*>(record)); },
};

// Callers get a read-only row; only gco_set_payload_routines changes a row's routines.
const gco_entity_type* find_entity_type(int32_t code) { return row_of(code); }

bool gco_set_payload_routines(int32_t code, gco_payload_reader read, gco_free_routine free) {
  gco_entity_type* row = row_of(code);
  // Code 0 is refused even though its row exists, so the "redundant" row keeps no reader and no
  // free routine. The reader and free routine are replaced together. Passing a NULL reader makes
  // the type behave as not built: its entities fail with the reader's error lines.
  if (row == nullptr || code == 0) return false;
  row->read = read;
  row->free = free;
  return true;
}
