#pragma once
// The polygon-to-triangle pass, run by `read_gco_file` after the file is closed, over the
// N slots of the entity table.
//
// Every face of a marked fsol (type 28) becomes a fan of triangles over the first loop of
// the face: a face whose first loop is p0 ... p(n-1) gives the n - 2 triangles
// {p0, p(k+1), p(k+2)}, each with the face's normal and colour and one loop; faces with
// fewer than 3 vertices (or without loops) give none, and later loops are not used. An
// fsol is marked by a CGR_FLAG attribute (46238) whose first value is "CGR" (marker
// type 1) or a TEXTURE_UV attribute (46239, type 2), and is converted only when it also
// carries attribute 46241, which the pass removes. fsol2 entities are never converted.
//
// The pass is switched by `g_gco_read_settings.polys_to_tris` and skipped when the first
// design entity gives the read-leg code 1 (attribute 30313). Two process-wide flags, set
// once and never reset in a run, keep the first-conversion message and the report on
// unmarked fsols to the first occurrence.
#include <cstdint>
#include <vector>

#include "gco/gco_model.h"

struct fsol;
struct fsol_face;

/// Converts the faces of marked fsol entities to triangle fans. Skips slots without a
/// header or an object and slots whose status is negative.
void convert_polygons_to_tris(gco_entity* table, int32_t count);

/// What a read noticed about its slots, so that the pass need not look through the whole
/// table: the first slot whose header has the design type (-1: none) and whether any slot
/// has the fsol type.
struct polygon_pass_hints {
  int32_t first_design = -1;
  bool any_fsol = false;
};

/// The pass with the hints of the read that filled the table.
void convert_polygons_to_tris(gco_entity* table, int32_t count, const polygon_pass_hints& hints);

/// Adds slot `id` (as its read left it) to the hints.
void note_polygon_pass_hints(polygon_pass_hints* hints, const gco_entity& slot, int32_t id);

/// The pass of a read that keeps no model: each entity is taken while it is in memory (a
/// marked fsol is converted then), and `finish` prints what the pass over the whole table
/// prints, in the same order, and sets the process-wide flags the same way. Per entity it
/// keeps only what those messages need: the read-leg code of the first design entity and
/// the ids of the fsols that print a line (runs of consecutive ids).
class streamed_polygon_pass {
 public:
  /// Entity `id`, as the read left it, before it is freed.
  void take(gco_entity& slot, int32_t id);
  /// After the read: the messages. `first` is the kept slot of entity 0 (or NULL): a
  /// conversion of entity 0 removes its attribute 46241 there, as the pass does.
  void finish(gco_entity* first);

 private:
  enum class step : uint8_t { converted, conversion_failed, unmarked_polygons, unmarked_triangles };
  struct run {
    int32_t first;
    int32_t last;
    step kind;
  };
  void note(int32_t id, step kind);

  bool design_seen_ = false;
  bool v4_ = false;
  bool converted_seen_ = false;
  bool unmarked_seen_ = false;
  int32_t first_conversion_index_ = -1;
  std::vector<run> runs_;
};

/// True when the read-leg code of the first design entity is 1.
bool read_leg_is_v4(const gco_entity* table, int32_t count);

/// The read-leg code: the first integer value of the last attribute 30313 (letter 'i',
/// with a value) of the first design entity (type 13). 0 found, -1 not.
int32_t find_read_leg_code(const gco_entity* table, int32_t count, int32_t* code);

/// Converts entity `id` when it is an fsol that `fsol_wants_triangles`.
void triangulate_fsol(gco_entity* table, int32_t id);

/// Marker type 1 or 2: removes attribute 46241 and answers true when it was there.
/// Marker type 0: reports an fsol with a polygon face (first loop above 3 vertices) on
/// the first examination (every examination with debug on), and answers false.
bool fsol_wants_triangles(gco_entity* table, int32_t id);

/// 0 unmarked, 1 CGR_FLAG = "CGR", 2 TEXTURE_UV (whatever the order of the two).
int32_t fsol_marker_type(const gco_entity* slot);

/// The index of the first attribute of entity `id` with `attribute_id`: 0 found, -1 not
/// (also without an attribute list).
int32_t find_attribute(const gco_entity* table, int32_t id, int32_t attribute_id, int32_t* index);

/// Removes attribute `index` of entity `id`, keeping the order of the others: 0, or -1
/// without an attribute list or for an index outside the list.
int32_t remove_attribute(gco_entity* table, int32_t id, int32_t index);

/// A face array with room for every triangle of the fan of `record` (its number in
/// `triangles`); NULL when it cannot be had (or there are too many).
fsol_face* allocate_triangle_faces(const fsol* record, int32_t* triangles);

/// The messages of a conversion: the first-conversion message once per process, the
/// per-entity line with debug on.
void announce_triangulation(int32_t id);

/// Frees each face's loops and the face array of `record` and sets them to NULL.
void free_fsol_faces(fsol* record);

/// Tests only: clears the two process-wide flags.
void reset_polys_to_tris_flags_for_tests();
