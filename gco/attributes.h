#pragma once
// Entity attributes: small typed records with a numeric id, a name and a
// counted list of values, with their create, copy, modify and free routines.
//
// Value layout: by id first, then by letter.
// - id 1, a bit map: `value_count` 2; slot 0 holds the number of bits B (int32), slot 1
//   an owned byte array of (B + 8) / 8 bytes.
// - id 2, a fixed record: `value_count` 8; slots 0, 1, 3, 5, 6, 7 int32, slots 2, 4
//   doubles.
// - any other id, by letter: 'c' a character, 'd' a double, 'f' a double (the single
//   in-memory form of 'f' values: the file gives a double), 'i' an int32, 's' an int16
//   held widened as an int32 (read it as `i`), 't' an owned NUL-terminated string.
//   Any other letter has no values: `values` stays NULL whatever `value_count` says.
// `values` is NULL when there are no value slots.
#include <cstdint>

/// One 8-byte value slot; the value sits at its start.
union attribute_value {
  char c;
  double d;
  int32_t i;
  int16_t s;
  char* t;
  unsigned char* map;   ///< id 1, slot 1
  int64_t raw;
};
static_assert(sizeof(attribute_value) == 8, "a value slot is 8 bytes");

/// One attribute entry (stored inside its list's array).
struct attribute {
  char category;          ///< category letter ('k' for the system's own)
  int32_t id;             ///< attribute id
  char name[80];          ///< NUL-terminated, at most 79 characters
  char value_type;        ///< 'c', 'd', 'f', 'i', 's', 't' (others have no values)
  int16_t value_count;    ///< number of values
  attribute_value* values;  ///< owned value slots, NULL when there are none
};

/// The attribute list of one entity.
struct attributes {
  int16_t count;          ///< number of entries
  attribute* entries;     ///< `count` entries, owned, in file order
};

/// Fixed attribute ids of the system.
enum : int32_t {
  attribute_id_bitmap = 1,
  attribute_id_fixed_record = 2,
  attribute_id_read_leg_code = 30313,
  attribute_id_cad_source = 30317,
  attribute_id_empty_marker = 44444,
  attribute_id_cgr_flag = 46238,
  attribute_id_texture_uv = 46239,
  attribute_id_triangulate = 46241,
  attribute_id_num_alloc = 50704,
};

/// Creation codes of `create_attributes`.
enum : int32_t {
  attributes_from_values = 1900,   ///< one value argument per value
  attributes_from_entries = 1901,  ///< deep copy of existing entries
  attributes_from_arrays = 1902,   ///< one array of values per attribute
};

/// One value argument of creation code 1900: the field of the attribute's letter is used
/// ('c' c, 'd' d, 'f' f, 'i' i, 's' s, 't' t where NULL gives an empty string). For id 1
/// the first argument's `i` is the number of bits B and the second's `map` the
/// (B + 8) / 8 bytes of the map (NULL: all zero); for id 2 the eight arguments give `i`
/// for slots 0, 1, 3, 5, 6, 7 and `d` for slots 2 and 4.
struct attribute_value_arg {
  char c = 0;
  double d = 0;
  float f = 0;
  int32_t i = 0;
  int16_t s = 0;
  const char* t = nullptr;
  const unsigned char* map = nullptr;
};

/// The arguments of one attribute for creation codes 1900 and 1902.
struct attribute_arg {
  int32_t id = 0;
  char category = 0;
  const char* name = nullptr;     ///< NULL: an empty name; 80 characters or more keep 79
  char value_type = 0;
  int32_t value_count = 0;        ///< m, 0 to 32767
  /// Code 1900: m value arguments.
  const attribute_value_arg* value_args = nullptr;
  /// Code 1902: an array of m values of the letter's own width: char, double, float ('f'),
  /// int32_t, int16_t or const char* ('t'; NULL gives an empty string). For ids 1 and 2
  /// an array of m `attribute_value` slots laid out as described above.
  const void* value_array = nullptr;
};

/// Code 0 or -1: an empty list. Any other code: error 2 naming `create_attributes`, NULL.
attributes* create_attributes(int32_t code);

/// Code 1900 or 1902: a list of `count` attributes made from `args` (0 or -1: an empty
/// list). Another code or an inconsistent argument (count or m outside 0 to 32767, id 1
/// without m = 2, id 2 without m = 8, missing arrays): error 2, NULL. Allocation
/// failure: error 6, everything made so far freed, NULL.
attributes* create_attributes(int32_t code, int32_t count, const attribute_arg* args);

/// Code 1901: a deep copy of `count` existing entries (0 or -1: an empty list). Another
/// code: error 2, NULL. Allocation failure: error 6, NULL.
attributes* create_attributes(int32_t code, int32_t count, const attribute* entries);

/// A deep copy of the list; an empty list gives a new empty list. A missing list (or a
/// failed copy) reports error 1 naming `copy_attributes` and gives NULL.
attributes* copy_attributes(attributes* const* list);

/// `modify_attributes` with a source list: mode '=' (replace by a copy of the source) or
/// 'c' (append copies of the source's entries). Returns the list pointer after the edit,
/// also stored through `list`. Another mode: error 3, nothing changes.
attributes* modify_attributes(attributes** list, char mode, attributes* const* source);

/// `modify_attributes` with one entry: mode 'e' (append a copy of `entry`).
attributes* modify_attributes(attributes** list, char mode, const attribute* entry);

/// `modify_attributes` with an id: mode 'g' (remove every entry with that id; the list is
/// replaced by a new one holding copies of the other entries in order).
attributes* modify_attributes(attributes** list, char mode, int32_t id);

/// Frees every entry's values, the entry array and the list; sets the pointer to NULL.
/// A missing list reports error 1 naming `free_attributes`.
void free_attributes(attributes** list);

/// Frees the values of one entry (the entry stays in its list's array, with no values).
/// NULL reports error 1 naming `free_attribute`.
void free_attribute(attribute* entry);

/// Copies `entry` into `target` (field by field, values deep; id 1 maps become letter
/// 't'): 0, or -1 when memory could not be had (nothing allocated is left behind).
int32_t copy_attribute_entry(attribute* target, const attribute& entry);

/// True when the letter (with an id other than 1 and 2) has values.
bool attribute_letter_has_values(char value_type);

/// The first integer value of the first entry with `id` and letter 'i' that has a value;
/// `found` false (and 0) when there is none.
int32_t attribute_first_int(const attributes* list, int32_t id, bool* found = nullptr);

/// The NUM_ALLOC value (attribute 50704) of entity `index`, 0 when it has
/// none.
void get_num_alloc(const struct gco_entity* table, int32_t index, int32_t* value);

/// Sets (or adds, category 'k') the NUM_ALLOC attribute of entity `index`.
void set_num_alloc(struct gco_entity* table, int32_t index, int32_t value);

/// Makes a one-attribute list (code 1900: category 'k', one value) and merges it into
/// `*list` with `modify_attributes` in `mode` ('c' append, '=' replace); the routines
/// report their own failures, which leave the list as it was.
void merge_system_attribute(attributes** list, char mode, int32_t id, const char* name, char value_type,
                            const attribute_value_arg& value);
