/*
 * Builds gco_model tables of facet solids (type 28, fsol) and of type 47 (fsol2) out of plain
 * vectors, for the polygon-to-triangle tests and for write-then-read round trips. build appends
 * one slot per entity_def, gives the slot its status, and attaches attributes made by
 * make_attributes from attr_def rows. It also gives each face a loops array copied into gco_malloc
 * memory by loops_array. Objects, attributes and arrays all come from the library's create and
 * allocation calls, so a model filled here can be released with free_gco_model. The kCgr,
 * kTexture, kConvert, kOther and leg_code rows are the attribute fixtures the pass looks at or
 * must pass over.
 */
#pragma once
// Models of facet solids and design entities with their attributes, for the tests of the
// polygon-to-triangle pass and of the reads that run it.
#include <algorithm>
#include <vector>

#include "gco/attributes.h"
#include "gco/facet_solids.h"
#include "gco/gco_alloc.h"
#include "gco/writer/gco_writer.h"

namespace gco_test {

/// The loops arrays of the faces of a facet solid (each face: n and n indices per loop).
using face_loops = std::vector<std::vector<int32_t>>;

// letter is the value type: 't' rows use text, and 'i' rows use value.
struct attr_def {
  int32_t id;
  const char* name;
  char letter;
  const char* text = nullptr;
  int32_t value = 0;
};
inline const attr_def kCgr{attribute_id_cgr_flag, "CGR_FLAG", 't', "CGR"};
// Same id and name as kCgr; only the text differs, so it tests an exact match on "CGR".
inline const attr_def kCgrLonger{attribute_id_cgr_flag, "CGR_FLAG", 't', "CGRX"};
inline const attr_def kTexture{attribute_id_texture_uv, "TEXTURE_UV", 't', "any text"};
inline const attr_def kConvert{attribute_id_triangulate, "TO_TRIS", 'i', nullptr, 1};
inline const attr_def kOther{500, "OTHER", 'i', nullptr, 5};
// A design-entity attribute holding the read-leg code the pass consults.
inline attr_def leg_code(int32_t code) { return {attribute_id_read_leg_code, "LEG", 'i', nullptr, code}; }

// Types other than 28 and 47 get a slot, a status and attributes, but no object.
struct entity_def {
  int32_t type = 28;
  face_loops faces;
  std::vector<attr_def> attrs;
  int32_t status = 0;
};

// No rows gives a null list, so the slot has no attributes at all. args point into values, so both
// vectors stay alive until create_attributes has been called.
inline attributes* make_attributes(const std::vector<attr_def>& defs) {
  if (defs.empty()) return nullptr;
  std::vector<attribute_value_arg> values(defs.size());
  std::vector<attribute_arg> args(defs.size());
  for (std::size_t k = 0; k < defs.size(); ++k) {
    values[k].t = defs[k].text;
    values[k].i = defs[k].value;
    args[k].id = defs[k].id;
    args[k].category = 'k';
    args[k].name = defs[k].name;
    args[k].value_type = defs[k].letter;
    args[k].value_count = 1;
    args[k].value_args = &values[k];
  }
  return create_attributes(attributes_from_values, static_cast<int32_t>(args.size()), args.data());
}

// Each loop is its vertex count n followed by n indices, so the walk steps 1 + n. For {4, 0, 1, 2,
// 3, 3, 4, 5, 6} it stops at 0, 5 and 9, giving loop_count 2. An empty face gives count 0 and a
// null array.
inline int32_t* loops_array(const std::vector<int32_t>& loops, int32_t* loop_count) {
  *loop_count = 0;
  for (std::size_t at = 0; at < loops.size(); at += 1 + static_cast<std::size_t>(loops[at])) ++*loop_count;
  if (loops.empty()) return nullptr;
  // The array is allocated with gco_malloc so that the library's free of the fsol can release it.
  auto* array = static_cast<int32_t*>(gco_malloc(loops.size() * sizeof(int32_t)));
  std::copy(loops.begin(), loops.end(), array);
  return array;
}

/// A model of the given entities; every face gets normal (0, 0, k) and colour 100 + k.
inline void build(gco_model* model, const std::vector<entity_def>& defs) {
  for (const entity_def& def : defs) {
    gco_entity* slot = gco_append_entity(model, def.type);
    slot->status = def.status;
    slot->attributes = make_attributes(def.attrs);
    const int32_t faces = static_cast<int32_t>(def.faces.size());
    if (def.type == 28) {
      fsol* f = create_fsol(fsol_fill, 8, faces);
      for (int32_t k = 0; k < faces; ++k) {
        f->faces[k].loops = loops_array(def.faces[static_cast<std::size_t>(k)], &f->faces[k].loop_count);
        // The distinct normal z and colour per face let a test tell which source face each
        // triangle came from.
        f->faces[k].normal[2] = k;
        f->faces[k].colour = 100 + k;
      }
      slot->object = f;
    } else if (def.type == 47) {
      fsol2* f = create_fsol2(fsol2_fill, 8, faces);
      for (int32_t k = 0; k < faces; ++k) {
        f->faces[k].loops = loops_array(def.faces[static_cast<std::size_t>(k)], &f->faces[k].loop_count);
      }
      slot->object = f;
    }
  }
}

}  // namespace gco_test
