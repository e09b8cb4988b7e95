#pragma once
// The GCO file reader: the file header, then every entity's frame (marker,
// status, header, relations, attributes) and payload, then the polygon-to-triangle pass.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gco/gco_model.h"

struct gco_reader;

/// The reader's settings: the export options `units` and `polys_to_tris`,
/// which belong to plmexport's option record. plmexport binds them: it sets
/// `polys_to_tris` before a read and takes `units` afterwards.
struct gco_read_settings {
  double units = 1.0;          ///< GCO length unit in mm; overwritten with the file's unit
  int32_t polys_to_tris = 1;   ///< 1: convert facet polygons to triangles after reading
};

/// The process-wide settings used by `read_gco_file` and the polygon pass.
extern gco_read_settings g_gco_read_settings;

/// Reads the GCO file at `path` into `model` (allocated by the caller and empty): the
/// entity count, or -1 when anything failed (after its messages). The model
/// may hold a partly filled table after a failure; `free_gco_model` frees it.
int32_t read_gco_file(const char* path, gco_model* model);
inline int32_t read_gco_file(const std::string& path, gco_model* model) {
  return read_gco_file(path.c_str(), model);
}

/// The same over a whole file held in memory (magic included); `name` stands for the path
/// in messages. Used by the fuzz target and the tests; shares every step with
/// `read_gco_file` but the byte source.
int32_t read_gco_memory(const void* bytes, std::size_t size, const char* name, gco_model* model);

/// What the streaming read keeps of a file: the first entity's attribute list, as the
/// model read leaves it (polygon pass included). Owns the list.
struct gco_first_entity {
  struct attributes* attributes = nullptr;  ///< NULL: no first entity, or it has none

  gco_first_entity() = default;
  gco_first_entity(const gco_first_entity&) = delete;
  gco_first_entity& operator=(const gco_first_entity&) = delete;
  ~gco_first_entity() { reset(); }
  /// Frees the list.
  void reset();
};

/// The streaming read of the GCO file at `path`: every step of `read_gco_file` on one
/// entity at a time (the same messages, in the same order, the same result, `units` set
/// the same way), each entity freed before the next is read, so that its memory does
/// not grow with the file. Keeps the first entity's attribute list in `first`.
int32_t stream_gco_file(const char* path, gco_first_entity* first);
inline int32_t stream_gco_file(const std::string& path, gco_first_entity* first) {
  return stream_gco_file(path.c_str(), first);
}

/// The streaming read over a whole file held in memory (magic included).
int32_t stream_gco_memory(const void* bytes, std::size_t size, const char* name,
                          gco_first_entity* first);

/// The frame blocks (each 0, or the first failing read's status).
int32_t get_entity_status(gco_reader* reader, gco_entity* slot);
int32_t get_entity_header(gco_reader* reader, gco_entity* slot);
int32_t get_relations(gco_reader* reader, gco_entity* slot);
int32_t get_attributes(gco_reader* reader, gco_entity* slot);

/// Smallest encodings of the file's items (bytes in binary; values, one byte each at
/// least, in text), for the checks of counts before they size anything.
inline constexpr std::uint32_t gco_min_entity_binary = 4 + 8 + 13 + 8 + 8;
inline constexpr std::uint32_t gco_min_entity_text = 2 + 2 + 7 + 2 + 2;
