// The entity type table. The record modules fill in the reader and free columns of
// their rows and the dispatch hooks of their records.
#include "gco/entity_types.h"

#include <array>

namespace {

// Rows in code order; a NULL reader is a record whose payload is not read yet.
gco_entity_type g_types[] = {
    {0, "redundant", nullptr, nullptr},
    {1, "point", nullptr, nullptr},
    {2, "conic", nullptr, nullptr},
    {3, "string", nullptr, nullptr},
    {4, "text", nullptr, nullptr},
    {6, "pcurve", nullptr, nullptr},
    {7, "psurface", nullptr, nullptr},
    {8, "tcylinder", nullptr, nullptr},
    {9, "srevolution", nullptr, nullptr},
    {10, "rsurface", nullptr, nullptr},
    {11, "dimension", nullptr, nullptr},
    {13, "design", nullptr, nullptr},
    {14, "drawing", nullptr, nullptr},
    {15, "view", nullptr, nullptr},
    {16, "espace", nullptr, nullptr},
    {22, "plane", nullptr, nullptr},
    {23, "vertex", nullptr, nullptr},
    {24, "edge", nullptr, nullptr},
    {25, "face", nullptr, nullptr},
    {26, "brep", nullptr, nullptr},
    {27, "brep", nullptr, nullptr},
    {28, "fsol", nullptr, nullptr},
    {29, "psol", nullptr, nullptr},
    {30, "csol", nullptr, nullptr},
    {31, "cylinder", nullptr, nullptr},
    {32, "cone", nullptr, nullptr},
    {33, "sphere", nullptr, nullptr},
    {34, "torus", nullptr, nullptr},
    {35, "detail", nullptr, nullptr},
    {36, "ditto", nullptr, nullptr},
    {37, "dimension2", nullptr, nullptr},
    {38, "xhatch", nullptr, nullptr},
    {39, "cst", nullptr, nullptr},
    {40, "constraint", nullptr, nullptr},
    {41, "sketch", nullptr, nullptr},
    {42, "expression", nullptr, nullptr},
    {44, "comp_crv", nullptr, nullptr},
    {45, "group", nullptr, nullptr},   // read with the detail reader
    {46, "3d view", nullptr, nullptr},
    {47, "fsol2", nullptr, nullptr},
    {48, "material", nullptr, nullptr},
};

constexpr int32_t kHighestCode = 48;

/// Index of each code's row, -1 for codes outside the table.
const std::array<int8_t, kHighestCode + 1>& type_index() {
  static const std::array<int8_t, kHighestCode + 1> index = [] {
    std::array<int8_t, kHighestCode + 1> built{};
    for (auto& i : built) i = -1;
    for (std::size_t k = 0; k < sizeof g_types / sizeof g_types[0]; ++k) {
      built[static_cast<std::size_t>(g_types[k].code)] = static_cast<int8_t>(k);
    }
    return built;
  }();
  return index;
}

gco_entity_type* row_of(int32_t code) {
  if (code < 0 || code > kHighestCode) return nullptr;
  int8_t k = type_index()[static_cast<std::size_t>(code)];
  return k < 0 ? nullptr : &g_types[k];
}

}  // namespace

gco_dispatch_hooks g_gco_dispatch_hooks = {
    nullptr,  // brep_variant: the brep record
    nullptr,  // group_member_count: the detail record
    nullptr,  // add_cad_source: the source-system attribute
    nullptr,  // dump_material: the material record
};

const gco_entity_type* find_entity_type(int32_t code) { return row_of(code); }

bool gco_set_payload_routines(int32_t code, gco_payload_reader read, gco_free_routine free) {
  gco_entity_type* row = row_of(code);
  if (row == nullptr || code == 0) return false;
  row->read = read;
  row->free = free;
  return true;
}
