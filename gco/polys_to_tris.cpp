// The polygon-to-triangle pass over the fsol entities of a model.
#include "gco/polys_to_tris.h"

#include <cstring>

#include "gco/attributes.h"
#include "gco/facet_solids.h"
#include "gco/gco_alloc.h"
#include "gco/read_gco_file.h"
#include "runtime/progress.h"

namespace {

/// The first conversion of the run has been announced.
bool g_announced = false;
/// An unmarked fsol has been examined for polygons.
bool g_type0_examined = false;

constexpr int32_t kFsolType = 28;
constexpr int32_t kDesignType = 13;

/// The vertex count of a face's first loop; 0 for a face without loops.
int32_t first_loop_size(const fsol_face& face) {
  if (face.loops == nullptr || face.loop_count <= 0 || face.loops[0] < 0) return 0;
  return face.loops[0];
}

bool is_convertible_slot(const gco_entity& slot) {
  return slot.header != nullptr && slot.header->type == kFsolType && slot.status >= 0 &&
         slot.object != nullptr;
}

/// The first text value of an entry with at least one value, or NULL.
const char* first_text(const attribute& entry) {
  if (entry.value_type != 't' || entry.value_count < 1 || entry.values == nullptr) return nullptr;
  return entry.values[0].t;
}

/// True when a face's first loop has more than 3 vertices.
bool fsol_has_polygon(const fsol* record) {
  for (int32_t k = 0; record->faces != nullptr && k < record->face_count; ++k) {
    if (first_loop_size(record->faces[k]) > 3) return true;
  }
  return false;
}

/// The line on an unmarked fsol with polygon faces.
void report_unmarked_polygons(int32_t id) {
  if (g_progress.debug != 0) {
    msg_warning("Warning: Fsol gco_id %d is type 0 and contained polygons. Did not attempt to tesselate\n", id);
  } else {
    msg_info("Info: Fsol gco_id %d is type 0 and contained polygons. Did not attempt to tesselate\n", id);
  }
}

/// Replaces the faces of `record` by the triangle fans of their first loops. False when
/// memory cannot be had: the record then stays as it was read.
bool fan_fsol_faces(fsol* record) {
  int32_t count = 0;
  fsol_face* triangles = allocate_triangle_faces(record, &count);
  if (triangles == nullptr) return false;
  // First the loops of every triangle but the first of each face, so that a failed
  // allocation leaves the fsol as it was read.
  int32_t at = 0;
  bool ok = true;
  for (int32_t k = 0; ok && k < record->face_count; ++k) {
    const int32_t n = first_loop_size(record->faces[k]);
    if (n < 3) continue;
    triangles[at].loops = nullptr;
    for (int32_t t = 1; t < n - 2; ++t) {
      triangles[at + t].loops = static_cast<int32_t*>(gco_malloc(4 * sizeof(int32_t)));
      if (triangles[at + t].loops == nullptr) {
        for (int32_t j = at + 1; j < at + t; ++j) gco_free(triangles[j].loops);
        ok = false;
        break;
      }
    }
    if (ok) at += n - 2;
  }
  if (!ok) {
    for (int32_t j = 0; j < at; ++j) gco_free(triangles[j].loops);
    gco_free(triangles);
    return false;
  }
  // Then the fans: the first triangle of a face takes over the face's own loop array,
  // whose first four entries become {3, p0, p1, p2}.
  at = 0;
  for (int32_t k = 0; k < record->face_count; ++k) {
    fsol_face& face = record->faces[k];
    const int32_t n = first_loop_size(face);
    if (n < 3) continue;
    const int32_t* p = face.loops + 1;
    for (int32_t t = 0; t < n - 2; ++t) {
      fsol_face& triangle = triangles[at + t];
      std::memcpy(triangle.normal, face.normal, sizeof triangle.normal);
      triangle.loop_count = 1;
      triangle.colour = face.colour;
      if (t == 0) continue;
      triangle.loops[0] = 3;
      triangle.loops[1] = p[0];
      triangle.loops[2] = p[t + 1];
      triangle.loops[3] = p[t + 2];
    }
    int32_t* own = face.loops;
    face.loops = nullptr;
    own[0] = 3;
    if (n > 3 || face.loop_count > 1) {
      auto* shrunk = static_cast<int32_t*>(gco_realloc(own, 4 * sizeof(int32_t)));
      if (shrunk != nullptr) own = shrunk;
    }
    triangles[at].loops = own;
    at += n - 2;
  }
  free_fsol_faces(record);
  record->faces = triangles;
  record->face_count = count;
  return true;
}

/// The line of a model whose read-leg code is 1 (no newline).
void report_read_leg_v4() {
  if (g_progress.debug != 0) {
    msg_warning("Warning: Read leg code: CatiaV4. Will not convert polygons to tris");
  } else {
    msg_info("Info: Read leg code: CatiaV4. Will not convert polygons to tris");
  }
}

/// The debug lines around the pass (no call while the debug channel is off).
void report_pass_start() {
  if (msg_would_act(g_progress.debug)) msg_debug("Converting polygons to tris. Starting search for polygons\n");
}
void report_pass_end() {
  if (msg_would_act(g_progress.debug)) msg_debug("Converting polygons to tris. Completed search for polygons\n");
}

}  // namespace

void reset_polys_to_tris_flags_for_tests() {
  g_announced = false;
  g_type0_examined = false;
}

int32_t find_read_leg_code(const gco_entity* table, int32_t count, int32_t* code) {
  if (table == nullptr) return -1;
  for (int32_t id = 0; id < count; ++id) {
    const gco_entity& slot = table[id];
    if (slot.header == nullptr || slot.header->type != kDesignType) continue;
    const attributes* list = slot.attributes;
    if (list == nullptr || list->entries == nullptr) return -1;
    for (int32_t k = list->count - 1; k >= 0; --k) {
      const attribute& e = list->entries[k];
      if (e.id == attribute_id_read_leg_code && e.value_type == 'i' && e.value_count >= 1 &&
          e.values != nullptr) {
        *code = e.values[0].i;
        return 0;
      }
    }
    return -1;
  }
  return -1;
}

bool read_leg_is_v4(const gco_entity* table, int32_t count) {
  int32_t code = -1;
  find_read_leg_code(table, count, &code);
  return code == 1;
}

int32_t fsol_marker_type(const gco_entity* slot) {
  const attributes* list = slot->attributes;
  if (list == nullptr || list->entries == nullptr) return 0;
  int32_t type = 0;
  for (int32_t k = 0; k < list->count; ++k) {
    const attribute& e = list->entries[k];
    if (e.id == attribute_id_cgr_flag && e.value_type == 't' && std::strcmp(e.name, "CGR_FLAG") == 0) {
      const char* text = first_text(e);
      if (text != nullptr && std::strcmp(text, "CGR") == 0 && type == 0) type = 1;
    } else if (e.id == attribute_id_texture_uv && e.value_type == 't' &&
               std::strcmp(e.name, "TEXTURE_UV") == 0) {
      type = 2;
    }
  }
  return type;
}

int32_t find_attribute(const gco_entity* table, int32_t id, int32_t attribute_id, int32_t* index) {
  const attributes* list = table[id].attributes;
  if (list == nullptr || list->entries == nullptr) return -1;
  for (int32_t k = 0; k < list->count; ++k) {
    if (list->entries[k].id == attribute_id) {
      *index = k;
      return 0;
    }
  }
  return -1;
}

int32_t remove_attribute(gco_entity* table, int32_t id, int32_t index) {
  attributes* list = table[id].attributes;
  if (list == nullptr || list->entries == nullptr || index < 0 || index >= list->count) return -1;
  free_attribute(&list->entries[index]);
  const int32_t after = list->count - index - 1;
  if (after > 0) {
    std::memmove(&list->entries[index], &list->entries[index + 1],
                 static_cast<std::size_t>(after) * sizeof(attribute));
  }
  --list->count;
  if (list->count == 0) {
    gco_free(list->entries);
    list->entries = nullptr;
  }
  return 0;
}

bool fsol_wants_triangles(gco_entity* table, int32_t id) {
  const gco_entity& slot = table[id];
  if (fsol_marker_type(&slot) != 0) {
    int32_t index = -1;
    if (find_attribute(table, id, attribute_id_triangulate, &index) != 0) return false;
    remove_attribute(table, id, index);
    return true;
  }
  if (g_type0_examined && g_progress.debug == 0) return false;
  if (fsol_has_polygon(static_cast<const fsol*>(slot.object))) report_unmarked_polygons(id);
  g_type0_examined = true;
  return false;
}

void announce_triangulation(int32_t id) {
  const bool debug = g_progress.debug != 0;
  if (!g_announced) {
    if (debug) {
      msg_info("Polygons found during read. Converting to tris\n");
    } else {
      msg_warning("Polygons found during read. Converting to tris\n");
    }
    msg_screen("Polygons found during read. Converting to tris\n");
    g_announced = true;
  }
  if (debug) msg_debug("Converting gco_id %d from polygon to tris\n", id);
}

fsol_face* allocate_triangle_faces(const fsol* record, int32_t* triangles) {
  int64_t total = 0;
  for (int32_t k = 0; record->faces != nullptr && k < record->face_count; ++k) {
    const int32_t n = first_loop_size(record->faces[k]);
    if (n >= 3) total += n - 2;
  }
  if (total > INT32_MAX) return nullptr;
  *triangles = static_cast<int32_t>(total);
  return static_cast<fsol_face*>(gco_malloc(static_cast<std::size_t>(total) * sizeof(fsol_face)));
}

void free_fsol_faces(fsol* record) {
  if (record->faces != nullptr) {
    for (int32_t k = 0; k < record->face_count; ++k) {
      gco_free(record->faces[k].loops);
      record->faces[k].loops = nullptr;
    }
  }
  gco_free(record->faces);
  record->faces = nullptr;
}

void triangulate_fsol(gco_entity* table, int32_t id) {
  gco_entity& slot = table[id];
  if (!is_convertible_slot(slot) || !fsol_wants_triangles(table, id)) return;
  announce_triangulation(id);
  if (!fan_fsol_faces(static_cast<fsol*>(slot.object))) report_gco_error(gco_error_allocation, "triangulate_fsol");
}

void convert_polygons_to_tris(gco_entity* table, int32_t count) {
  polygon_pass_hints hints;
  hints.first_design = 0;  // unknown: looked for from the first slot
  hints.any_fsol = true;
  convert_polygons_to_tris(table, count, hints);
}

void convert_polygons_to_tris(gco_entity* table, int32_t count, const polygon_pass_hints& hints) {
  if (g_gco_read_settings.polys_to_tris == 0) return;
  if (table == nullptr) count = 0;
  const int32_t from = hints.first_design < 0 ? count : hints.first_design;
  if (from < count && read_leg_is_v4(table + from, count - from)) {
    report_read_leg_v4();
    return;
  }
  report_pass_start();
  for (int32_t id = 0; hints.any_fsol && id < count; ++id) {
    if (is_convertible_slot(table[id])) triangulate_fsol(table, id);
  }
  report_pass_end();
}

void note_polygon_pass_hints(polygon_pass_hints* hints, const gco_entity& slot, int32_t id) {
  if (slot.header == nullptr) return;
  if (slot.header->type == kDesignType && hints->first_design < 0) hints->first_design = id;
  if (slot.header->type == kFsolType) hints->any_fsol = true;
}

// ---------------------------------------------------------------------------------------
// The pass of a streaming read

void streamed_polygon_pass::take(gco_entity& slot, int32_t id) {
  if (g_gco_read_settings.polys_to_tris == 0) return;
  if (!design_seen_ && slot.header != nullptr && slot.header->type == kDesignType) {
    design_seen_ = true;
    v4_ = read_leg_is_v4(&slot, 1);
  }
  // With the read-leg code 1 the pass prints its one line and converts nothing.
  if (v4_ || !is_convertible_slot(slot)) return;
  const bool debug = g_progress.debug != 0;
  auto* record = static_cast<fsol*>(slot.object);
  if (fsol_marker_type(&slot) != 0) {
    int32_t index = -1;
    if (find_attribute(&slot, 0, attribute_id_triangulate, &index) != 0) return;
    // The attribute goes only from the one list that outlives the read: the first
    // entity's, and only once the pass is sure to run.
    if (id == 0) first_conversion_index_ = index;
    const bool ok = fan_fsol_faces(record);
    // Without debug only the first conversion is announced.
    if (ok && converted_seen_ && !debug) return;
    converted_seen_ = true;
    note(id, ok ? step::converted : step::conversion_failed);
    return;
  }
  // Without debug only the first unmarked fsol of the process is examined.
  if (!debug && (unmarked_seen_ || g_type0_examined)) return;
  const bool polygons = fsol_has_polygon(record);
  if (!polygons && unmarked_seen_) return;  // debug on: nothing to print
  unmarked_seen_ = true;
  note(id, polygons ? step::unmarked_polygons : step::unmarked_triangles);
}

void streamed_polygon_pass::note(int32_t id, step kind) {
  if (!runs_.empty() && runs_.back().kind == kind && runs_.back().last + 1 == id) {
    runs_.back().last = id;
    return;
  }
  runs_.push_back({id, id, kind});
}

void streamed_polygon_pass::finish(gco_entity* first) {
  if (g_gco_read_settings.polys_to_tris == 0) return;
  if (v4_) {
    report_read_leg_v4();
    return;
  }
  report_pass_start();
  const bool debug = g_progress.debug != 0;
  for (const run& r : runs_) {
    for (int32_t id = r.first; id <= r.last; ++id) {
      switch (r.kind) {
        case step::converted:
          announce_triangulation(id);
          break;
        case step::conversion_failed:
          announce_triangulation(id);
          report_gco_error(gco_error_allocation, "triangulate_fsol");
          break;
        case step::unmarked_polygons:
          if (!g_type0_examined || debug) report_unmarked_polygons(id);
          g_type0_examined = true;
          break;
        case step::unmarked_triangles:
          g_type0_examined = true;
          break;
      }
    }
  }
  if (first != nullptr && first_conversion_index_ >= 0) remove_attribute(first, 0, first_conversion_index_);
  report_pass_end();
}
