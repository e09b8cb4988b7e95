// The GCO model and the object-library conventions.
#include "gco/gco_model.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gco/attributes.h"
#include "gco/curves.h"
#include "gco/generator.h"
#include "gco/materials.h"
#include "gco/psurface.h"
#include "gco/sheets.h"
#include "gco/swept_surfaces.h"
#include "gco/entity_types.h"
#include "gco/gco_alloc.h"
#include "gco/relations.h"
#include "port/env.h"

// ---------------------------------------------------------------------------------------
// Allocation

long g_gco_alloc_countdown = -1;

// With n = 2 the countdown goes 2→1 and 1→0 on two successes. The third call sees 0, fails, and
// leaves the countdown at -1, which switches the hook off again.
void gco_fail_allocation_after(long n) { g_gco_alloc_countdown = n < 0 ? -1 : n; }

std::size_t g_gco_bytes_asked = 0;

namespace gco_detail {
namespace {
// Blocks up to this many bytes take the malloc-and-clear road in `raw_calloc`.
constexpr std::size_t kSmallBlock = 1024;
}  // namespace

// A zero size asks for 1 byte so that a non-NULL block comes back, because every caller reads NULL
// as error 6.
void* raw_malloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }
void* raw_calloc(std::size_t count, std::size_t size) {
  // A zero count or size returns a 1-byte zeroed block for the same reason. The check also comes
  // before the division below, which would otherwise divide by zero.
  if (count == 0 || size == 0) return std::calloc(1, 1);
  // If the product would overflow, the call returns NULL, which callers report as error 6.
  if (size > SIZE_MAX / count) return nullptr;
  const std::size_t bytes = count * size;
  // A small block is taken with malloc and cleared: calloc passes over the blocks freed
  // just before (the per-thread cache), so that a read that frees each entity before the
  // next would make the heap merge and split them again for every record.
  if (bytes <= kSmallBlock) {
    void* block = std::malloc(bytes);
#if defined(__GNUC__)
    // Keeps the compiler from folding the two calls back into one calloc.
    __asm__ volatile("" : "+r"(block));
#endif
    // The block is cleared only when malloc succeeded; a NULL result passes straight through.
    if (block != nullptr) std::memset(block, 0, bytes);
    return block;
  }
  return std::calloc(count, size);
}
// A size of 0 is raised to 1, because `std::realloc(block, 0)` may free the block and return NULL,
// which callers would take as failure.
void* raw_realloc(void* block, std::size_t size) { return std::realloc(block, size == 0 ? 1 : size); }
}  // namespace gco_detail

void gco_free(void* block) { std::free(block); }

// ---------------------------------------------------------------------------------------
// Error reports and checks

const char* gco_error_text(int32_t code) {
  // The position in this table is the error code, 0 to 7; code 6 is the allocation failure.
  static const char* const kTexts[] = {
      "NO ERROR FOUND",
      "BAD OBJECT TYPE",
      "BAD ARGUMENT SENT TO CREATELIB",
      "BAD ARGUMENT SENT TO MODIFYLIB",
      "BAD ARGUMENT SENT TO COPYLIB",
      "BAD GCO POINTER FOUND",
      "MALLOC / REALLOC RETURNED A NULL POINTER",
      "NULL POINTER",
  };
  // This range test keeps the table index inside its eight entries.
  if (code < 0 || code > 7) return "UNKNOWN ERROR";
  return kTexts[code];
}

void report_gco_error(int32_t code, const char* routine) {
  // `%%` prints a literal percent sign, and a NULL routine name prints as empty.
  std::printf("\n%%GCO_ERR%% %d in Function [%s]\n [%s]\n", static_cast<int>(code),
              routine != nullptr ? routine : "", gco_error_text(code));
}

int32_t check_object_type_of(int32_t code, bool has_address, const void* record) {
  // Codes 11, 22 to 45, 47 and anything outside 1 to 48 are refused. A known code still gives -1
  // without an address or with a NULL record.
  bool known = (code >= 1 && code <= 10) || (code >= 12 && code <= 21) || code == 46 || code == 48;
  return known && has_address && record != nullptr ? 0 : -1;
}

// The result is -1 when the record holds content and 0 when it is NULL or empty; each case names
// the member that counts as content.
int32_t check_null_structure_of(int32_t code, const void* record) {
  switch (code) {
    case 1:   // point: always
    case 4:   // text: the pointer is set
      // For these two codes any non-NULL record counts as content.
      return record != nullptr ? -1 : 0;
    case gco_code_entity_header:
      return record != nullptr && static_cast<const entity_header*>(record)->type != 0 ? -1 : 0;
    case gco_code_relations: {
      const auto* list = static_cast<const relations*>(record);
      // A list counts as content only when it has both a nonzero count and a non-NULL entries
      // array.
      return list != nullptr && list->count != 0 && list->entries != nullptr ? -1 : 0;
    }
    case gco_code_attributes: {
      const auto* list = static_cast<const attributes*>(record);
      return list != nullptr && list->count != 0 && list->entries != nullptr ? -1 : 0;
    }
    case 2:
      return record != nullptr && static_cast<const conic*>(record)->form != 0 ? -1 : 0;
    case 3:
      return record != nullptr && static_cast<const gco_string*>(record)->segment_count != 0 ? -1 : 0;
    case 6:
      return record != nullptr && static_cast<const pcurve*>(record)->poles != nullptr ? -1 : 0;
    case 7:
      return record != nullptr && static_cast<const psurface*>(record)->pole_rows != nullptr ? -1 : 0;
    case 8: {
      const auto* t = static_cast<const tcylinder*>(record);
      return t != nullptr && t->first != nullptr && t->second != nullptr ? -1 : 0;
    }
    case 9: {
      const auto* v = static_cast<const srevolution*>(record);
      return v != nullptr && v->profile != nullptr && v->axis != nullptr ? -1 : 0;
    }
    case 10: {
      const auto* u = static_cast<const rsurface*>(record);
      return u != nullptr && u->string != nullptr && u->generators != nullptr ? -1 : 0;
    }
    case gco_code_generator: {
      const auto* g = static_cast<const generator*>(record);
      return g != nullptr && g->kind != 0 && g->object != nullptr ? -1 : 0;
    }
    // The named records: content is a name.
    case 13:
      return record != nullptr && static_cast<const design*>(record)->name != nullptr ? -1 : 0;
    case 14:
      return record != nullptr && static_cast<const drawing*>(record)->name != nullptr ? -1 : 0;
    case 15:
      return record != nullptr && static_cast<const view*>(record)->name != nullptr ? -1 : 0;
    case 16:
      return record != nullptr && static_cast<const espace*>(record)->name != nullptr ? -1 : 0;
    case 46:
      return record != nullptr && static_cast<const view_3d*>(record)->name != nullptr ? -1 : 0;
    case 48:
      return record != nullptr && static_cast<const material*>(record)->name != nullptr ? -1 : 0;
    default:
      // 11, 22 to 45, 47, codes outside 1 to 48, and 5, 12, 21 (no record of this system
      // has these codes: they are not kept).
      report_gco_error(gco_error_object_type, "check_null_structure");
      // An unknown code is reported, but it still returns 0, as for an empty record.
      return 0;
  }
}

// ---------------------------------------------------------------------------------------
// Entity header

entity_header* create_entity_header(int32_t code, int32_t type, int32_t value1, char letter,
                                    char flag1, char flag2, char flag3) {
  // The header is zeroed here, so code 0 returns it all zeros.
  auto* header = static_cast<entity_header*>(gco_calloc(1, sizeof(entity_header)));
  if (header == nullptr) {
    report_gco_error(gco_error_allocation, "create_entity_header");
    return nullptr;
  }
  // The code is compared as an `int16_t`.
  switch (static_cast<int16_t>(code)) {
    case 600:
      // Code 600 takes every given value; value2 is always 0.
      header->type = type;
      header->value1 = value1;
      header->letter = letter;
      header->value2 = 0;
      header->flag1 = flag1;
      header->flag2 = flag2;
      header->flag3 = flag3;
      break;
    case 601:
    case -1:
      // Code 601 keeps the given type and -1 forces type 1. Both ignore the other arguments and
      // set the fixed letter 'm' and flags 'y', 'y', 'n'.
      header->type = static_cast<int16_t>(code) == -1 ? 1 : type;
      header->value1 = 0;
      header->letter = 'm';
      header->value2 = 0;
      header->flag1 = 'y';
      header->flag2 = 'y';
      header->flag3 = 'n';
      break;
    case 0:
      break;
    default:
      // Even an unknown code returns a header, with its type set to `gco_code_entity_header`.
      report_gco_error(gco_error_create, "create_entity_header");
      header->type = gco_code_entity_header;
      break;
  }
  return header;
}

// ---------------------------------------------------------------------------------------
// Model

void free_entity_object(gco_entity* table, int32_t index) {
  // Only a negative index is refused, so the index must lie inside the table.
  if (table == nullptr || index < 0) return;
  gco_entity& slot = table[index];
  if (slot.header == nullptr || slot.object == nullptr) return;
  const gco_entity_type* type = find_entity_type(slot.header->type);
  // An unknown type, or one with no free routine, leaves the object in place and the pointer set.
  if (type == nullptr || type->free == nullptr) return;
  type->free(&slot.object);
  slot.object = nullptr;
}

void free_entity_slot(gco_entity* table, int32_t index) {
  if (table == nullptr || index < 0) return;
  gco_entity& slot = table[index];
  // The object goes before the header, because finding its free routine needs `header->type`.
  free_entity_object(table, index);
  if (slot.header != nullptr) {
    gco_free(slot.header);
    slot.header = nullptr;
  }
  if (slot.attributes != nullptr) free_attributes(&slot.attributes);
  if (slot.relations != nullptr) free_relations(&slot.relations);
}

int32_t free_gco_model(gco_model* model) {
  if (model == nullptr) return 0;
  // If this environment variable is set, whatever its value, nothing is freed and the count and
  // capacity are left as they are.
  if (port::get_env("QL_DONT_FREE_BLOCK").has_value()) return 0;
  if (model->table != nullptr) {
    // Every slot up to `count` is released before the table itself. The count and capacity are
    // then reset so the model reads as empty.
    for (int32_t i = 0; i < model->count; ++i) free_entity_slot(model->table, i);
    gco_free(model->table);
    model->table = nullptr;
  }
  model->count = 0;
  model->capacity = 0;
  return 0;
}
