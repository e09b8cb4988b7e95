#pragma once
// The in-memory GCO model: the entity table, the entity slots, the entity
// header and the object-library conventions shared by every record.
//
// Records are plain structures allocated with the library's allocator (gco_alloc.h) and
// owned by whoever holds the pointer; each is released by its free routine, which takes
// the address of the pointer and sets it to NULL. Routines report their failures on
// standard output through `report_gco_error` and never stop the program.
#include <cstddef>
#include <cstdint>

struct relations;   // relations.h
struct attributes;  // attributes.h

/// Object codes of the sub-records (the entity records use their entity type code).
enum gco_object_code : int32_t {
  gco_code_entity_header = 17,
  gco_code_relations = 18,
  gco_code_attributes = 19,
  gco_code_generator = 20,
};

/// Error codes of `report_gco_error`.
enum gco_error_code : int32_t {
  gco_error_none = 0,            ///< "NO ERROR FOUND"
  gco_error_object_type = 1,     ///< "BAD OBJECT TYPE"
  gco_error_create = 2,          ///< "BAD ARGUMENT SENT TO CREATELIB"
  gco_error_modify = 3,          ///< "BAD ARGUMENT SENT TO MODIFYLIB"
  gco_error_copy = 4,            ///< "BAD ARGUMENT SENT TO COPYLIB"
  gco_error_pointer = 5,         ///< "BAD GCO POINTER FOUND"
  gco_error_allocation = 6,      ///< "MALLOC / REALLOC RETURNED A NULL POINTER"
  gco_error_null = 7,            ///< "NULL POINTER"
};

/// The start of every entity record: its entity type code (a group record holds 45).
struct gco_object {
  int32_t type;
};

/// The header of one entity (made by `create_entity_header`, released with its slot).
struct entity_header {
  int32_t type;     ///< entity type code, the value dispatch used (a binary byte read signed)
  int32_t value1;   ///< kept, not interpreted
  char letter;      ///< kept, not interpreted
  int32_t value2;   ///< version-2 header blocks only; else 0
  char flag1;
  char flag2;
  char flag3;
};

/// One slot of the entity table; all fields zero or NULL in an empty slot.
struct gco_entity {
  int32_t status;                   ///< first value of the entity frame
  int32_t second;                   ///< second value of the entity frame; kept
  entity_header* header;            ///< owned; NULL until read
  struct relations* relations;      ///< owned; NULL when the entity has none
  struct attributes* attributes;    ///< owned; NULL when the entity has none
  void* object;                     ///< the entity's record (begins with a gco_object); owned
};

/// The whole model: owned by its caller, filled by `read_gco_file`, emptied by
/// `free_gco_model`.
struct gco_model {
  gco_entity* table = nullptr;   ///< the entity slots; NULL when empty
  int32_t count = 0;             ///< number of entities (slot i holds entity i)
  int32_t capacity = 0;          ///< number of slots allocated (= count)
  int32_t read_leg_code = 0;     ///< source-system code (base-62 digit value)
};

/// Prints "\n%%GCO_ERR%% <code> in Function [<routine>]\n [<text>]\n" on standard output.
void report_gco_error(int32_t code, const char* routine);

/// The text of an error code ("BAD OBJECT TYPE", ...).
const char* gco_error_text(int32_t code);

/// 0 when `code` is an object code of the library (1 to 10, 12 to 21, 46, 48) and both
/// the address and the pointer it holds are set; otherwise -1. Reports nothing.
int32_t check_object_type_of(int32_t code, bool has_address, const void* record);
template <class T>
int32_t check_object_type(int32_t code, T* const* address) {
  return check_object_type_of(code, address != nullptr,
                              address != nullptr ? static_cast<const void*>(*address) : nullptr);
}
inline int32_t check_object_type(int32_t code, std::nullptr_t) {
  return check_object_type_of(code, false, nullptr);
}

/// -1 when the record has content, 0 when it is empty (or the address or pointer is
/// NULL). An object code without a content test reports error 1 and gives 0.
int32_t check_null_structure_of(int32_t code, const void* record);
template <class T>
int32_t check_null_structure(int32_t code, T* const* address) {
  return check_null_structure_of(code, address != nullptr ? static_cast<const void*>(*address)
                                                          : nullptr);
}
inline int32_t check_null_structure(int32_t code, std::nullptr_t) {
  return check_null_structure_of(code, nullptr);
}

/// Creation codes of `create_entity_header`.
enum : int32_t {
  entity_header_fill = 600,      ///< every field from the arguments (value2 0)
  entity_header_defaults = 601,  ///< type from the argument, the defaults elsewhere
};

/// Makes an entity header. Code 600 fills every field from the arguments; 601 sets the
/// type and the defaults (value1 0, letter 'm', value2 0, flags 'y', 'y', 'n'); -1 type 1
/// and the defaults; 0 every field 0. Another code reports error 2 and returns a header
/// of type 17 with no other field filled; an allocation failure reports error 6: NULL.
entity_header* create_entity_header(int32_t code, int32_t type = 0, int32_t value1 = 0,
                                    char letter = 0, char flag1 = 0, char flag2 = 0,
                                    char flag3 = 0);

/// Frees the object of slot `index` through the free routine of its header's type and
/// leaves the slot's object NULL; nothing when the slot has no header or no object or
/// the type has no free routine.
void free_entity_object(gco_entity* table, int32_t index);

/// Frees what slot `index` owns (object, header, attributes, relations) and leaves every
/// pointer of the slot NULL; its status values stay.
void free_entity_slot(gco_entity* table, int32_t index);

/// Empties the model (objects, headers, attributes, relations, table) and returns 0; with
/// the environment variable QL_DONT_FREE_BLOCK set, returns 0 and leaves it unchanged.
int32_t free_gco_model(gco_model* model);
