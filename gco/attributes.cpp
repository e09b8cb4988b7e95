// Entity attributes: create, copy, modify and free routines.
#include "gco/attributes.h"

#include <cstring>

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/record_support.h"

namespace {

// Counts are stored in int16_t fields (the list's count and each entry's value_count), so 32767,
// the largest int16 value, is the ceiling for both.
constexpr int32_t kMaxCount = 32767;

/// Bytes of an id-1 map of `bits` bits: one more than bits / 8 (0 for a negative count).
std::size_t map_bytes(int32_t bits) {
  // Widening to int64 keeps the + 8 from overflowing near INT32_MAX. Examples: 7 bits give 1 byte,
  // 8 bits give 2, 16 bits give 3.
  return bits < 0 ? 0 : static_cast<std::size_t>((static_cast<int64_t>(bits) + 8) / 8);
}

// The bytes come zero-filled, so a NULL source map yields an all-zero map of the right size.
// Callers treat a NULL result as out of memory.
unsigned char* copy_map(const unsigned char* map, int32_t bits) {
  std::size_t n = map_bytes(bits);
  auto* copy = static_cast<unsigned char*>(gco_calloc(n, 1));
  if (copy != nullptr && map != nullptr && n > 0) std::memcpy(copy, map, n);
  return copy;
}

/// Frees the values of one entry and leaves it without values.
void free_entry_values(attribute& entry) {
  // The id is tested before the letter because copies of id 1 entries carry letter 't'. Their slot
  // 0 holds the bit count, not a string. Id 2 slots are numbers whatever the letter says.
  if (entry.values != nullptr) {
    if (entry.id == attribute_id_bitmap) {
      // Only an entry with at least two slots has a map in slot 1 to release.
      if (entry.value_count >= 2) gco_free(entry.values[1].map);
    } else if (entry.id != attribute_id_fixed_record && entry.value_type == 't') {
      for (int32_t k = 0; k < entry.value_count; ++k) gco_free(entry.values[k].t);
    }
    gco_free(entry.values);
  }
  // Clearing both fields leaves the entry valid with no values, so a second call frees nothing.
  entry.values = nullptr;
  entry.value_count = 0;
}

// The count is passed separately so callers can release an array they sized but have not finished
// filling.
void free_entries(attribute* entries, int32_t count) {
  if (entries == nullptr) return;
  for (int32_t k = 0; k < count; ++k) free_entry_values(entries[k]);
  gco_free(entries);
}

// Allocation failure is reported here, so callers only need to pass NULL on.
attributes* new_empty_list() {
  auto* list = static_cast<attributes*>(gco_calloc(1, sizeof(attributes)));
  if (list == nullptr) report_gco_error(gco_error_allocation, "create_attributes");
  return list;
}

// The two failures map to different reports in create_attributes: error 6 for memory, error 2 for
// a bad argument.
enum fill_result { fill_ok = 0, fill_no_memory = -1, fill_bad_argument = -2 };

/// Fills one entry from the arguments of creation code 1900 or 1902.
fill_result fill_entry(attribute& e, const attribute_arg& arg, int32_t code) {
  e.category = arg.category;
  e.id = arg.id;
  gco_copy_into(e.name, sizeof e.name, arg.name);
  e.value_type = arg.value_type;
  int32_t m = arg.value_count;
  // The range is checked before the narrowing to int16_t below, so an m such as 40000 is refused
  // instead of wrapping.
  if (m < 0 || m > kMaxCount) return fill_bad_argument;
  e.value_count = static_cast<int16_t>(m);
  e.values = nullptr;
  const bool from_values = code == attributes_from_values;
  // Only the pointer of the chosen form is checked for NULL; the other form's pointer is ignored.
  const void* source = from_values ? static_cast<const void*>(arg.value_args) : arg.value_array;
  // Ids 1 and 2 have fixed slot counts whatever their letter. For example, id 1 with m = 3 or id 2
  // with m = 7 is a bad argument.
  if (e.id == attribute_id_bitmap || e.id == attribute_id_fixed_record) {
    int32_t expected = e.id == attribute_id_bitmap ? 2 : 8;
    if (m != expected || source == nullptr) return fill_bad_argument;
    e.values = gco_new_array<attribute_value>(static_cast<std::size_t>(m));
    if (e.values == nullptr) return fill_no_memory;
    if (e.id == attribute_id_bitmap) {
      int32_t bits = from_values ? arg.value_args[0].i : arg.value_array == nullptr ? 0 :
          static_cast<const attribute_value*>(arg.value_array)[0].i;
      const unsigned char* map = from_values
          ? arg.value_args[1].map
          : static_cast<const attribute_value*>(arg.value_array)[1].map;
      // A negative bit count is refused here, before copy_map, so a map of zero bytes is never
      // stored.
      if (bits < 0) return fill_bad_argument;
      e.values[0].i = bits;
      // The caller's map must hold (bits + 8) / 8 bytes, because that many are copied.
      e.values[1].map = copy_map(map, bits);
      if (e.values[1].map == nullptr) return fill_no_memory;
    } else if (from_values) {
      // Slots 2 and 4 are doubles and the other six are int32, following the id 2 layout.
      for (int k = 0; k < 8; ++k) {
        if (k == 2 || k == 4) {
          e.values[k].d = arg.value_args[k].d;
        } else {
          e.values[k].i = arg.value_args[k].i;
        }
      }
    } else {
      // The array form is copied as raw 8-byte slots, so the caller must already use that layout.
      std::memcpy(e.values, arg.value_array, 8 * sizeof(attribute_value));
    }
    return fill_ok;
  }
  // Letters without values, and m = 0, leave values NULL while value_count keeps m.
  if (!attribute_letter_has_values(e.value_type) || m == 0) return fill_ok;
  if (source == nullptr) return fill_bad_argument;
  e.values = gco_new_array<attribute_value>(static_cast<std::size_t>(m));
  if (e.values == nullptr) return fill_no_memory;
  // A failure part way returns with values and value_count already set. The caller then frees the
  // whole entry array.
  for (int32_t k = 0; k < m; ++k) {
    attribute_value& v = e.values[k];
    if (from_values) {
      const attribute_value_arg& a = arg.value_args[k];
      switch (e.value_type) {
        case 'c': v.c = a.c; break;
        case 'd': v.d = a.d; break;
        // 'f' floats are widened to double and 's' shorts to int32, the single in-memory forms
        // that readers expect.
        case 'f': v.d = a.f; break;
        case 'i': v.i = a.i; break;
        case 's': v.i = a.s; break;
        case 't':
          v.t = gco_copy_text(a.t);
          if (v.t == nullptr) return fill_no_memory;
          break;
      }
    } else {
      switch (e.value_type) {
        // Array elements are read at the letter's own width: 1, 8, 4, 4 or 2 bytes, or one pointer
        // for 't'.
        case 'c': v.c = static_cast<const char*>(source)[k]; break;
        case 'd': v.d = static_cast<const double*>(source)[k]; break;
        case 'f': v.d = static_cast<const float*>(source)[k]; break;
        case 'i': v.i = static_cast<const int32_t*>(source)[k]; break;
        case 's': v.i = static_cast<const int16_t*>(source)[k]; break;
        case 't':
          v.t = gco_copy_text(static_cast<const char* const*>(source)[k]);
          if (v.t == nullptr) return fill_no_memory;
          break;
      }
    }
  }
  return fill_ok;
}

/// Appends deep copies of `count` entries to the list (a new entry array replaces the
/// old one; the list record stays the same). False when memory could not be had (the
/// list is then unchanged).
bool append_copies(attributes* list, const attribute* entries, int32_t count) {
  int32_t old_count = list->count;
  // The new array holds the old entries followed by the copies.
  auto* grown = gco_new_array<attribute>(static_cast<std::size_t>(old_count + count));
  if (grown == nullptr) return false;
  // Copy first (the source may be this list), then swap.
  for (int32_t k = 0; k < count; ++k) {
    // On failure only the copies already made are freed. The list's own array and count are not
    // touched.
    if (copy_attribute_entry(&grown[old_count + k], entries[k]) != 0) {
      for (int32_t j = 0; j < k; ++j) free_entry_values(grown[old_count + j]);
      gco_free(grown);
      return false;
    }
  }
  // The old entries are moved bit for bit, so ownership of their values passes to the new array.
  // The old array is therefore freed with gco_free alone, not free_entries.
  if (old_count > 0 && list->entries != nullptr) {
    std::memcpy(grown, list->entries, sizeof(attribute) * static_cast<std::size_t>(old_count));
  }
  gco_free(list->entries);
  list->entries = grown;
  // The narrowing holds because both callers check the sum against kMaxCount first.
  list->count = static_cast<int16_t>(old_count + count);
  return true;
}

}  // namespace

// Only these six letters carry values for ids other than 1 and 2.
bool attribute_letter_has_values(char value_type) {
  switch (value_type) {
    case 'c': case 'd': case 'f': case 'i': case 's': case 't':
      return true;
    default:
      return false;
  }
}

// All slots are first copied shallowly; pointer slots are then replaced by fresh copies. values is
// set only on success, so after -1 the target has no values to free.
int32_t copy_attribute_entry(attribute* target, const attribute& entry) {
  target->category = entry.category;
  target->id = entry.id;
  gco_copy_into(target->name, sizeof target->name, entry.name);
  target->value_type = entry.value_type;
  target->value_count = entry.value_count;
  target->values = nullptr;
  const bool bitmap = entry.id == attribute_id_bitmap;
  // The letter of an id 1 copy becomes 't' even when it has no values. For example, an id 1 entry
  // with letter 'i' is copied with letter 't'.
  if (bitmap) target->value_type = 't';
  // Without values the copy keeps value_count but has values NULL.
  if (entry.values == nullptr || entry.value_count <= 0) return 0;
  if (!bitmap && entry.id != attribute_id_fixed_record &&
      !attribute_letter_has_values(entry.value_type)) {
    return 0;
  }
  std::size_t n = static_cast<std::size_t>(entry.value_count);
  auto* values = gco_new_array<attribute_value>(n);
  if (values == nullptr) return -1;
  std::memcpy(values, entry.values, n * sizeof(attribute_value));
  if (bitmap) {
    // The bit count in slot 0 sizes the copy. A NULL map stays NULL, as the shallow copy left it.
    if (n >= 2 && entry.values[1].map != nullptr) {
      values[1].map = copy_map(entry.values[1].map, entry.values[0].i);
      if (values[1].map == nullptr) {
        gco_free(values);
        return -1;
      }
    }
  } else if (entry.id != attribute_id_fixed_record && entry.value_type == 't') {
    for (std::size_t k = 0; k < n; ++k) {
      if (entry.values[k].t == nullptr) continue;
      values[k].t = gco_copy_text(entry.values[k].t);
      if (values[k].t == nullptr) {
        // Only strings copied before slot k are freed. Later slots still point at the source's
        // strings and must not be freed.
        for (std::size_t j = 0; j < k; ++j) gco_free(values[j].t);
        gco_free(values);
        return -1;
      }
    }
  }
  target->values = values;
  return 0;
}

attributes* create_attributes(int32_t code) {
  // The code is narrowed to int16 first. For example, 65535 becomes -1 and gives an empty list,
  // and 65536 becomes 0.
  int16_t c = static_cast<int16_t>(code);
  if (c == 0 || c == -1) return new_empty_list();
  report_gco_error(gco_error_create, "create_attributes");
  return nullptr;
}

attributes* create_attributes(int32_t code, int32_t count, const attribute_arg* args) {
  int16_t c = static_cast<int16_t>(code);
  // Codes 0 and -1 return before the count or args are looked at.
  if (c == 0 || c == -1) return new_empty_list();
  if ((c != attributes_from_values && c != attributes_from_arrays) || count < 0 ||
      count > kMaxCount || (count > 0 && args == nullptr)) {
    report_gco_error(gco_error_create, "create_attributes");
    return nullptr;
  }
  attributes* list = new_empty_list();
  if (list == nullptr) return nullptr;
  if (count > 0) {
    list->entries = gco_new_array<attribute>(static_cast<std::size_t>(count));
    if (list->entries == nullptr) {
      gco_free(list);
      report_gco_error(gco_error_allocation, "create_attributes");
      return nullptr;
    }
    list->count = static_cast<int16_t>(count);
  }
  for (int32_t k = 0; k < count; ++k) {
    fill_result r = fill_entry(list->entries[k], args[k], c);
    if (r != fill_ok) {
      // Every slot of the array is passed, including entries after the one that failed.
      free_entries(list->entries, count);
      gco_free(list);
      report_gco_error(r == fill_no_memory ? gco_error_allocation : gco_error_create,
                       "create_attributes");
      return nullptr;
    }
  }
  return list;
}

attributes* create_attributes(int32_t code, int32_t count, const attribute* entries) {
  int16_t c = static_cast<int16_t>(code);
  if (c == 0 || c == -1) return new_empty_list();
  if (c != attributes_from_entries || count < 0 || count > kMaxCount ||
      (count > 0 && entries == nullptr)) {
    report_gco_error(gco_error_create, "create_attributes");
    return nullptr;
  }
  attributes* list = new_empty_list();
  if (list == nullptr) return nullptr;
  if (count > 0) {
    list->entries = gco_new_array<attribute>(static_cast<std::size_t>(count));
    if (list->entries == nullptr) {
      gco_free(list);
      report_gco_error(gco_error_allocation, "create_attributes");
      return nullptr;
    }
    list->count = static_cast<int16_t>(count);
  }
  for (int32_t k = 0; k < count; ++k) {
    // Any copy failure is treated as out of memory (error 6).
    if (copy_attribute_entry(&list->entries[k], entries[k]) != 0) {
      free_entries(list->entries, count);
      gco_free(list);
      report_gco_error(gco_error_allocation, "create_attributes");
      return nullptr;
    }
  }
  return list;
}

attributes* copy_attributes(attributes* const* list) {
  if (check_object_type(gco_code_attributes, list) != 0) {
    report_gco_error(gco_error_object_type, "copy_attributes");
    return nullptr;
  }
  // When check_null_structure returns 0 the result is a new empty list. Otherwise the entries are
  // deep-copied through code 1901.
  attributes* copy = check_null_structure(gco_code_attributes, list) == 0
                         ? create_attributes(0)
                         : create_attributes(attributes_from_entries, (*list)->count, (*list)->entries);
  if (copy == nullptr) report_gco_error(gco_error_object_type, "copy_attributes");
  return copy;
}

attributes* modify_attributes(attributes** list, char mode, attributes* const* source) {
  if (list == nullptr) {
    report_gco_error(gco_error_null, "modify_attributes");
    return nullptr;
  }
  if (mode == '=') {
    if (check_object_type(gco_code_attributes, source) != 0) {
      report_gco_error(gco_error_object_type, "modify_attributes");
    } else {
      // The copy is made before the old list is freed. A failed copy therefore leaves the list
      // unchanged, and the source may be the list itself.
      attributes* copy = copy_attributes(source);
      if (copy != nullptr) {
        attributes* old = *list;
        *list = copy;
        if (old != nullptr) free_attributes(&old);
      }
    }
    // The list ends NULL only when it started NULL and no copy could be made.
    if (*list == nullptr) report_gco_error(gco_error_object_type, "modify_attributes");
    return *list;
  }
  // Modes other than '=' and 'c' are refused before the list is examined.
  if (mode != 'c') {
    report_gco_error(gco_error_modify, "modify_attributes");
    return *list;
  }
  if (check_object_type(gco_code_attributes, list) != 0) {
    report_gco_error(gco_error_object_type, "modify_attributes");
    return *list;
  }
  if (source == nullptr || *source == nullptr) {
    report_gco_error(gco_error_null, "modify_attributes");
    return *list;
  }
  const attributes* from = *source;
  // An empty source appends nothing and reports nothing.
  if (from->count <= 0 || from->entries == nullptr) return *list;
  // The sum is taken in int32 so the int16 counts cannot wrap. For example, 32000 + 800 = 32800
  // exceeds 32767 and gives error 3.
  if (static_cast<int32_t>((*list)->count) + from->count > kMaxCount) {
    report_gco_error(gco_error_modify, "modify_attributes");
    return *list;
  }
  if (!append_copies(*list, from->entries, from->count)) {
    report_gco_error(gco_error_allocation, "modify_attributes");
  }
  return *list;
}

attributes* modify_attributes(attributes** list, char mode, const attribute* entry) {
  if (list == nullptr) {
    report_gco_error(gco_error_null, "modify_attributes");
    return nullptr;
  }
  if (mode != 'e') {
    report_gco_error(gco_error_modify, "modify_attributes");
    return *list;
  }
  if (check_object_type(gco_code_attributes, list) != 0) {
    report_gco_error(gco_error_object_type, "modify_attributes");
    return *list;
  }
  if (entry == nullptr) {
    report_gco_error(gco_error_null, "modify_attributes");
    return *list;
  }
  // The bound is >= because one more entry is about to be added.
  if ((*list)->count >= kMaxCount) {
    report_gco_error(gco_error_modify, "modify_attributes");
    return *list;
  }
  if (!append_copies(*list, entry, 1)) report_gco_error(gco_error_allocation, "modify_attributes");
  return *list;
}

attributes* modify_attributes(attributes** list, char mode, int32_t id) {
  if (list == nullptr) {
    report_gco_error(gco_error_null, "modify_attributes");
    return nullptr;
  }
  if (mode != 'g') {
    report_gco_error(gco_error_modify, "modify_attributes");
    return *list;
  }
  if (check_object_type(gco_code_attributes, list) != 0) {
    report_gco_error(gco_error_object_type, "modify_attributes");
    return nullptr;
  }
  attributes* old = *list;
  attributes* kept = create_attributes(0);
  if (kept == nullptr) return old;  // error 6 reported; the list stays as it was
  int32_t survivors = 0;
  // Survivors are counted first so the new array has exactly that size. When none survive, the new
  // list stays empty.
  for (int32_t k = 0; k < old->count; ++k) {
    if (old->entries != nullptr && old->entries[k].id != id) ++survivors;
  }
  if (survivors > 0) {
    kept->entries = gco_new_array<attribute>(static_cast<std::size_t>(survivors));
    bool ok = kept->entries != nullptr;
    for (int32_t k = 0; ok && k < old->count; ++k) {
      if (old->entries[k].id == id) continue;
      // kept->count serves as the next free slot. It grows only after a successful copy, so
      // free_attributes(&kept) releases just the finished entries.
      if (copy_attribute_entry(&kept->entries[kept->count], old->entries[k]) != 0) {
        ok = false;
        break;
      }
      ++kept->count;
    }
    if (!ok) {
      free_attributes(&kept);
      report_gco_error(gco_error_allocation, "modify_attributes");
      return old;
    }
  }
  // The old list is freed only after the new one is complete. Every failure above returns it
  // unchanged.
  free_attributes(&old);
  *list = kept;
  return kept;
}

void free_attributes(attributes** list) {
  if (check_object_type(gco_code_attributes, list) != 0) {
    report_gco_error(gco_error_object_type, "free_attributes");
    return;
  }
  free_entries((*list)->entries, (*list)->count);
  gco_free(*list);
  *list = nullptr;
}

void free_attribute(attribute* entry) {
  if (entry == nullptr) {
    report_gco_error(gco_error_object_type, "free_attribute");
    return;
  }
  free_entry_values(*entry);
}

// found lets a caller tell a stored 0 from a missing entry. Entries with the id but another
// letter, or with no value, are skipped.
int32_t attribute_first_int(const attributes* list, int32_t id, bool* found) {
  if (found != nullptr) *found = false;
  if (list == nullptr || list->entries == nullptr) return 0;
  for (int32_t k = 0; k < list->count; ++k) {
    const attribute& e = list->entries[k];
    if (e.id == id && e.value_type == 'i' && e.value_count >= 1 && e.values != nullptr) {
      if (found != nullptr) *found = true;
      return e.values[0].i;
    }
  }
  return 0;
}

// Only NULL tables and negative indexes are rejected; index must lie within the table.
void get_num_alloc(const gco_entity* table, int32_t index, int32_t* value) {
  *value = 0;
  if (table == nullptr || index < 0) return;
  *value = attribute_first_int(table[index].attributes, attribute_id_num_alloc);
}

// The first matching 'i' entry is updated in place. Only when none exists is a new attribute
// merged: appended to an existing list, or made into the list when the entity has none.
void set_num_alloc(gco_entity* table, int32_t index, int32_t value) {
  if (table == nullptr || index < 0) return;
  gco_entity& slot = table[index];
  if (slot.attributes != nullptr && slot.attributes->entries != nullptr) {
    for (int32_t k = 0; k < slot.attributes->count; ++k) {
      attribute& e = slot.attributes->entries[k];
      if (e.id == attribute_id_num_alloc && e.value_type == 'i' && e.value_count >= 1 &&
          e.values != nullptr) {
        e.values[0].i = value;
        return;
      }
    }
  }
  // The other fields keep their zero defaults; only i is read for letter 'i'.
  attribute_value_arg v;
  v.i = value;
  merge_system_attribute(&slot.attributes, slot.attributes != nullptr ? 'c' : '=', attribute_id_num_alloc,
                         "NUM_ALLOC", 'i', v);
}

void merge_system_attribute(attributes** list, char mode, int32_t id, const char* name, char value_type,
                            const attribute_value_arg& value) {
  attribute_arg arg;
  arg.id = id;
  arg.category = 'k';
  arg.name = name;
  arg.value_type = value_type;
  arg.value_count = 1;
  arg.value_args = &value;
  // A failure here has already been reported, and the list stays as it was.
  attributes* extra = create_attributes(attributes_from_values, 1, &arg);
  if (extra == nullptr) return;
  modify_attributes(list, mode, &extra);
  // The temporary list is always freed, because modify_attributes stores copies of its entries.
  free_attributes(&extra);
}
