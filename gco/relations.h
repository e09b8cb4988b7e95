#pragma once
// The relations of an entity: kept, not interpreted.
#include <cstdint>

/// One relation entry.
struct relation {
  char kind;
  int32_t value1;
  int32_t value2;
};

/// The relations of one entity; NULL in the slot when it has none.
struct relations {
  int16_t count;       ///< number of entries
  relation* entries;   ///< `count` entries, owned
};

/// A new record with `count` zeroed entries (count 1 to 32767); NULL with error 6 when
/// memory cannot be had (named `create_relations`).
relations* create_relations(int32_t count);

/// Frees the entries and the record and sets the pointer to NULL; a missing record
/// reports error 1 naming `free_relations`.
void free_relations(relations** list);
