// The relations record.
#include "gco/relations.h"

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"

// The record and its entries are allocated separately: a count of 0 or below leaves `entries`
// NULL, and a failure of either allocation frees the record, reports error 6 and gives NULL.
relations* create_relations(int32_t count) {
  auto* list = static_cast<relations*>(gco_calloc(1, sizeof(relations)));
  relation* entries = nullptr;
  if (list != nullptr && count > 0) entries = gco_new_array<relation>(static_cast<std::size_t>(count));
  if (list == nullptr || (count > 0 && entries == nullptr)) {
    gco_free(list);
    report_gco_error(gco_error_allocation, "create_relations");
    return nullptr;
  }
  list->count = static_cast<int16_t>(count);
  list->entries = entries;
  return list;
}

// The entries array is freed before the record because the record holds the only pointer to it.
void free_relations(relations** list) {
  if (check_object_type(gco_code_relations, list) != 0) {
    report_gco_error(gco_error_object_type, "free_relations");
    return;
  }
  gco_free((*list)->entries);
  gco_free(*list);
  *list = nullptr;
}
