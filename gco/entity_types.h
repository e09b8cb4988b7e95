#pragma once
// The table of entity types: code, printed name, payload reader, free
// routine. The payload Parts (2.105 to 2.115) fill in their rows; a type whose payload
// reader is not built yet fails its entity with the reader's error lines.
//
// The dispatch of `read_gco_file` also runs a few special steps that need
// the records of later Parts; they reach those records through `gco_dispatch_hooks`.
#include <cstdint>

#include "gco/gco_model.h"

struct gco_reader;

/// A payload reader ("get_" and the type's name): reads the record and stores it through
/// `object`; 0, or non-zero after its own error lines.
using gco_payload_reader = int32_t (*)(gco_reader* reader, void** object);

/// A free routine over the address of an entity's object pointer.
using gco_free_routine = void (*)(void** object);

/// One row of the entity type table.
struct gco_entity_type {
  int32_t code;              ///< entity type code
  const char* name;          ///< printed name ("point", "brep", ...)
  gco_payload_reader read;   ///< NULL: no payload (type 0) or not built yet
  gco_free_routine free;     ///< NULL: no free routine
};

/// The row of `code`, or NULL for a code outside the table (5, 12, 17 to 21, 43, negative
/// codes and codes above 48).
const gco_entity_type* find_entity_type(int32_t code);

/// Replaces the payload reader and free routine of a row (the tests of the dispatch use
/// stand-in records; the payload Parts fill the table in entity_types.cpp). False for a
/// code outside the table.
bool gco_set_payload_routines(int32_t code, gco_payload_reader read, gco_free_routine free);

/// Record access for the dispatch's special steps, filled in by the record modules
/// that build those records; a NULL hook skips its step.
struct gco_dispatch_hooks {
  /// The `variant` of a brep record (non-zero makes the entity type 27).
  int32_t (*brep_variant)(const void* brep);
  /// The member count of a detail record read as a group.
  int32_t (*group_member_count)(const void* detail);
  /// The source-system step on the first design entity.
  void (*add_cad_source)(gco_entity* slot, int32_t* read_leg_code);
  /// The listing of a material record.
  void (*dump_material)(const void* material);
};
extern gco_dispatch_hooks g_gco_dispatch_hooks;

/// Adapters from typed routines to the table's signatures, for the payload Parts:
///   {1, "point", gco_reader_of<gco_point, get_point>, gco_free_of<gco_point, free_point>}
template <class T, int32_t (*Reader)(gco_reader*, T**)>
int32_t gco_reader_of(gco_reader* reader, void** object) {
  T* typed = static_cast<T*>(*object);
  int32_t status = Reader(reader, &typed);
  *object = typed;
  return status;
}
template <class T, void (*Free)(T**)>
void gco_free_of(void** object) {
  T* typed = static_cast<T*>(*object);
  Free(&typed);
  *object = typed;
}
