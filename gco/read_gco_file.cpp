// The GCO file reader and the attributes block.
#include "gco/read_gco_file.h"

#include <vector>

#include "gco/attributes.h"
#include "gco/entity_types.h"
#include "gco/gco_alloc.h"
#include "gco/gco_reader.h"
#include "gco/polys_to_tris.h"
#include "gco/relations.h"
#include "runtime/progress.h"

gco_read_settings g_gco_read_settings;

namespace {

constexpr int32_t kMaxCount = 32767;

/// Smallest binary encoding of one value of an attribute letter.
std::uint32_t binary_value_bytes(char value_type) {
  switch (value_type) {
    case 'c': return 1;
    case 'd': case 'f': return 8;
    default: return 4;  // 'i', 's', and a string's length for 't'
  }
}

/// Where the values of an attribute entry go: new value slots owned by the entry, or
/// (`scratch` set) a work area of the streaming read that keeps nothing.
struct value_store {
  std::vector<attribute_value>* scratch = nullptr;

  attribute_value* slots(attribute& e, int32_t m) {
    if (scratch == nullptr) return e.values = gco_new_array<attribute_value>(static_cast<std::size_t>(m));
    if (scratch->size() < static_cast<std::size_t>(m)) scratch->resize(static_cast<std::size_t>(m));
    return scratch->data();
  }
};

/// Reads the values of one attribute entry (its fields up to m are read).
int32_t read_attribute_values(gco_reader* r, attribute& e, int32_t m, value_store store) {
  if (e.id == attribute_id_bitmap || e.id == attribute_id_fixed_record) {
    if (m != (e.id == attribute_id_bitmap ? 2 : 8)) return -1;
    attribute_value* v = store.slots(e, m);
    if (v == nullptr) return -1;
    if (e.id == attribute_id_bitmap) {
      int32_t bits = 0;
      int32_t s = gco_read_int(r, &bits);
      if (s != 0) return s;
      if (bits < 0) return -1;
      v[0].i = bits;
      std::int64_t bytes = (static_cast<std::int64_t>(bits) + 8) / 8;
      if (!gco_count_fits(r, bytes, 1, 4)) return -1;
      unsigned char* map = nullptr;
      if (store.scratch == nullptr) {
        map = static_cast<unsigned char*>(gco_calloc(static_cast<std::size_t>(bytes), 1));
        if (map == nullptr) return -1;
        v[1].map = map;
      }
      for (std::int64_t k = 0; k < bytes; ++k) {
        int32_t byte = 0;
        s = gco_read_int(r, &byte);
        if (s != 0) return s;
        if (map != nullptr) map[k] = static_cast<unsigned char>(byte & 0xFF);
      }
      return 0;
    }
    int32_t s = gco_read_int(r, &v[0].i);
    if (s == 0) s = gco_read_int(r, &v[1].i);
    if (s == 0) s = gco_read_double(r, &v[2].d);
    if (s == 0) s = gco_read_int(r, &v[3].i);
    if (s == 0) s = gco_read_double(r, &v[4].d);
    if (s == 0) s = gco_read_int(r, &v[5].i);
    if (s == 0) s = gco_read_int(r, &v[6].i);
    if (s == 0) s = gco_read_int(r, &v[7].i);
    return s;
  }
  // Other ids: m values by the letter; a letter without values reads nothing and keeps
  // no value slots (nothing in the file backs them).
  if (m == 0 || !attribute_letter_has_values(e.value_type)) return 0;
  if (!gco_count_fits(r, m, 1, binary_value_bytes(e.value_type))) return -1;
  attribute_value* v = store.slots(e, m);
  if (v == nullptr) return -1;
  const std::size_t n = static_cast<std::size_t>(m);
  switch (e.value_type) {
    case 'c':
      return gco_read_byte_chars(r, &v[0].c, n, sizeof *v);
    case 'd':
    case 'f':
      return gco_read_doubles(r, &v[0].d, n, sizeof *v);
    case 'i':
    case 's':
      return gco_read_ints(r, &v[0].i, n, sizeof *v);
    default: {  // 't'
      int32_t s = 0;
      char nothing[1];
      for (int32_t k = 0; k < m && s == 0; ++k) {
        s = store.scratch == nullptr ? gco_read_string(r, &v[k].t)
                                     : gco_read_string_into(r, nothing, sizeof nothing);
      }
      return s;
    }
  }
}

/// The relations block: into a new record of the slot (`keep`), or read by the same
/// steps and dropped.
int32_t read_relations_block(gco_reader* r, gco_entity* slot, bool keep) {
  int32_t version = 0, count = 0;
  int32_t s = gco_read_int(r, &version);
  if (s == 0) s = gco_read_int(r, &count);
  if (s != 0) return s;
  if (count == 0) {
    slot->relations = nullptr;
    return 0;
  }
  if (count < 1 || count > kMaxCount || !gco_count_fits(r, count, 3, 9)) return -1;
  relation dropped{};
  relation* entries = &dropped;
  if (keep) {
    relations* list = create_relations(count);
    if (list == nullptr) return -1;
    slot->relations = list;
    entries = list->entries;
  }
  for (int32_t k = 0; k < count; ++k) {
    relation& e = entries[keep ? k : 0];
    int32_t kind = 0;
    s = gco_read_byte(r, &kind);
    if (s != 0) return s;
    e.kind = static_cast<char>(kind);
    s = gco_read_int(r, &e.value1);
    if (s == 0) s = gco_read_int(r, &e.value2);
    if (s != 0) return s;
  }
  return 0;
}

/// The attributes block: into a new list of the slot, or (`scratch` set) read by the
/// same steps into a work area and dropped.
int32_t read_attributes_block(gco_reader* r, gco_entity* slot,
                              std::vector<attribute_value>* scratch) {
  int32_t version = 0, count = 0;
  int32_t s = gco_read_int(r, &version);
  if (s == 0) s = gco_read_int(r, &count);
  if (s != 0) return s;
  if (count == 0) {
    slot->attributes = nullptr;
    return 0;
  }
  if (count < 1 || count > kMaxCount || !gco_count_fits(r, count, 5, 14)) return -1;
  attribute dropped;  // every field is written before it is read
  dropped.values = nullptr;
  attribute* entries = &dropped;
  if (scratch == nullptr) {
    auto* list = static_cast<attributes*>(gco_calloc(1, sizeof(attributes)));
    entries = list != nullptr ? gco_new_array<attribute>(static_cast<std::size_t>(count)) : nullptr;
    if (entries == nullptr) {
      gco_free(list);
      return -1;
    }
    list->count = static_cast<int16_t>(count);
    list->entries = entries;
    slot->attributes = list;
  }
  for (int32_t k = 0; k < count; ++k) {
    attribute& e = entries[scratch == nullptr ? k : 0];
    int32_t category = 0, value_type = 0, m = 0;
    s = gco_read_byte(r, &category);
    if (s != 0) return s;
    e.category = static_cast<char>(category);
    e.id = 0;  // an id token that does not convert leaves 0, as in a new entry
    s = gco_read_int(r, &e.id);
    // A dropped entry's name is read and not kept.
    if (s == 0) s = gco_read_string_into(r, e.name, scratch == nullptr ? sizeof e.name : 1);
    if (s == 0) s = gco_read_byte(r, &value_type);
    if (s != 0) return s;
    e.value_type = static_cast<char>(value_type);
    s = gco_read_int(r, &m);
    if (s != 0) return s;
    if (m < 0 || m > kMaxCount) return -1;
    e.value_count = static_cast<int16_t>(m);
    s = read_attribute_values(r, e, m, value_store{scratch});
    if (s != 0) return s;
  }
  return 0;
}

/// The name printed for a type-0 entity.
const char* redundant_name(int32_t status) {
  if (status == -24) return "redundant edge";
  if (status == -23) return "redundant vertex";
  return "redundant";
}

/// Step 7.4 and 7.5 of `read_gco_file`: the payload of entity `id` (in `slot`) and its
/// special steps.
int32_t dispatch(gco_reader* r, gco_entity& slot, int32_t id, int32_t* read_leg_code,
                 bool* first_design) {
  const int32_t type = r->header_type;
  const gco_entity_type* row = find_entity_type(type);
  if (row == nullptr) {
    msg_error("Error - unrecognised entity type %d\n", type);
    return -1;
  }
  if (type == 0) {
    if (msg_read_would_act()) msg_read("gco id %d - %s entity read\n", id, redundant_name(slot.status));
    return 0;
  }
  // A payload reader not built yet fails its entity (never silently).
  int32_t status = row->read != nullptr ? row->read(r, &slot.object) : -1;
  const gco_dispatch_hooks& hooks = g_gco_dispatch_hooks;
  switch (type) {
    case 13:
      if (*first_design) {
        *first_design = false;
        if (hooks.add_cad_source != nullptr) hooks.add_cad_source(&slot, read_leg_code);
      }
      break;
    case 26:
      if (slot.object != nullptr && hooks.brep_variant != nullptr &&
          hooks.brep_variant(slot.object) != 0 && slot.header != nullptr) {
        slot.header->type = 27;
      }
      break;
    case 45:
      if (status == 0 && slot.object != nullptr) {
        static_cast<gco_object*>(slot.object)->type = 45;
        int32_t num_alloc = 0;
        get_num_alloc(&slot, 0, &num_alloc);
        if (num_alloc > 0 && hooks.group_member_count != nullptr) {
          set_num_alloc(&slot, 0, hooks.group_member_count(slot.object));
        }
      }
      break;
    case 48:
      if (slot.object != nullptr && hooks.dump_material != nullptr) hooks.dump_material(slot.object);
      break;
    default:
      break;
  }
  if (status != 0) {
    msg_error("Error for gco id %d - %s entity\n", id, row->name);
    return -1;
  }
  if (msg_read_would_act()) msg_read("gco id %d - %s entity read\n", id, row->name);
  return 0;
}

/// Steps 3 to 10 of `read_gco_file`, on an open reader. `Target` holds the entities:
///   bool start(int32_t count)       room for `count` entities (false: the read fails)
///   gco_entity* slot(int32_t id)    where entity `id` is read
///   int32_t* read_leg_code()        the code the source-system step may change
///   bool keeps_blocks(id, type)     whether the relations and attributes of entity `id`
///                                   of header type `type` are kept
///   std::vector<attribute_value>* scratch()  the work area of the blocks not kept
///   void done(gco_entity&, int32_t) after the entity's frame and payload, also after a
///                                   failure of either
///   void finish()                   after the file is closed: the polygon pass
template <class Target>
int32_t read_entities(gco_reader* r, Target& target) {
  int32_t version = 0;
  if (gco_read_int(r, &version) != 0) {
    msg_error("Error in reading gco file version\n");
    close_gco_file(r);
    return -1;
  }
  int32_t count = 0;
  if (gco_read_int(r, &count) != 0 || count < 0 ||
      !gco_count_fits(r, count, gco_min_entity_text, gco_min_entity_binary)) {
    msg_error("Error in reading gco file entity count\n");
    close_gco_file(r);
    return -1;
  }
  if (!target.start(count)) {
    close_gco_file(r);
    return -1;
  }
  if (gco_read_double(r, &g_gco_read_settings.units) != 0) {
    msg_error("Error in reading gco file units value\n");
    close_gco_file(r);
    return -1;
  }
  bool first_design = true;
  int32_t status = 0;
  for (int32_t id = 0; id < count; ++id) {
    int32_t marker = -1;
    if (gco_read_marker(r, &marker) != 0) {
      msg_error("Error in reading gco file entity %d header\n", id);
      close_gco_file(r);
      return -1;
    }
    if (marker != id) {
      msg_error("Error in synchronization of gco file entity %d header %d\n", id, marker);
      close_gco_file(r);
      return -1;
    }
    gco_entity* slot = target.slot(id);
    status = get_entity_status(r, slot);
    if (status == 0) status = get_entity_header(r, slot);
    const bool keep = target.keeps_blocks(id, r->header_type);
    if (status == 0) status = read_relations_block(r, slot, keep);
    if (status == 0) status = read_attributes_block(r, slot, keep ? nullptr : target.scratch());
    if (status == 0) status = dispatch(r, *slot, id, target.read_leg_code(), &first_design);
    target.done(*slot, id);
    if (status != 0) break;
  }
  close_gco_file(r);
  target.finish();
  return status == 0 ? count : -1;
}

/// The model read: every entity stays in the model's table.
class model_target {
 public:
  explicit model_target(gco_model* model) : model_(model) {}
  bool start(int32_t count) {
    gco_entity* table = nullptr;
    if (count > 0) {
      table = gco_new_array<gco_entity>(static_cast<std::size_t>(count));
      if (table == nullptr) return false;
    }
    model_->table = table;
    model_->count = count;
    model_->capacity = count;
    return true;
  }
  gco_entity* slot(int32_t id) { return &model_->table[id]; }
  int32_t* read_leg_code() { return &model_->read_leg_code; }
  bool keeps_blocks(int32_t, int32_t) const { return true; }
  std::vector<attribute_value>* scratch() { return nullptr; }
  void done(const gco_entity& slot, int32_t id) { note_polygon_pass_hints(&hints_, slot, id); }
  void finish() { convert_polygons_to_tris(model_->table, model_->count, hints_); }

 private:
  gco_model* model_;
  polygon_pass_hints hints_;
};

/// The streaming read: one slot, emptied after each entity; the first entity's attribute
/// list is kept.
class stream_target {
 public:
  stream_target() = default;
  stream_target(const stream_target&) = delete;
  stream_target& operator=(const stream_target&) = delete;
  ~stream_target() {
    free_entity_slot(&slot_, 0);
    free_entity_slot(&first_, 0);
  }
  bool start(int32_t) { return true; }
  gco_entity* slot(int32_t) { return &slot_; }
  int32_t* read_leg_code() { return &read_leg_code_; }
  /// Relations are never looked at after the read. Attributes are: the first entity's
  /// (the judgement), and those of the types whose steps read them: the design (the
  /// source-system step, the read-leg code of the polygon pass), the fsol (the pass's
  /// markers) and the group (its member count). The test takes the type as read and as
  /// the header's 8-bit field holds it, which the pass goes by.
  bool keeps_blocks(int32_t id, int32_t type) const {
    if (id == 0) return true;
    for (int32_t t : {type, static_cast<int32_t>(static_cast<int8_t>(type))}) {
      if (t == 13 || t == 28 || t == 45) return true;
    }
    return false;
  }
  std::vector<attribute_value>* scratch() { return &scratch_; }
  void done(gco_entity& slot, int32_t id) {
    pass_.take(slot, id);
    if (id == 0) {
      first_.attributes = slot.attributes;
      slot.attributes = nullptr;
    }
    free_entity_slot(&slot, 0);
    slot = gco_entity{};
  }
  void finish() { pass_.finish(&first_); }
  /// Hands over the first entity's attribute list.
  attributes* take_first_attributes() {
    attributes* list = first_.attributes;
    first_.attributes = nullptr;
    return list;
  }

 private:
  gco_entity slot_{};
  gco_entity first_{};
  int32_t read_leg_code_ = 10;
  streamed_polygon_pass pass_;
  std::vector<attribute_value> scratch_;
};

/// The streaming read on a reader that `open` opens (`open` reports its own failure).
template <class Open>
int32_t stream_read(const char* name, gco_first_entity* first, Open open) {
  if (first == nullptr) return -1;
  first->reset();
  gco_reader reader;
  if (open(&reader) != 0) {
    msg_error("Error in opening gco file %s\n", name != nullptr ? name : "");
    close_gco_file(&reader);
    return -1;
  }
  stream_target target;
  const int32_t n = read_entities(&reader, target);
  first->attributes = target.take_first_attributes();
  return n;
}

}  // namespace

int32_t get_entity_status(gco_reader* r, gco_entity* slot) {
  int32_t s = gco_read_int(r, &slot->status);
  if (s == 0) s = gco_read_int(r, &slot->second);
  return s;
}

int32_t get_entity_header(gco_reader* r, gco_entity* slot) {
  int32_t version = 0, type = 0, value1 = 0, letter = 0, value2 = 0;
  int32_t flag1 = 0, flag2 = 0, flag3 = 0;
  int32_t s = gco_read_int(r, &version);
  if (s == 0) s = gco_read_byte(r, &type);
  // The type is a signed small integer: a binary byte 0xE8 is type -24. A text value is
  // taken as written, so that one outside the byte is reported as it stands.
  if (s == 0 && r->encoding == gco_binary) type = static_cast<int8_t>(static_cast<uint8_t>(type));
  if (s == 0) s = gco_read_int(r, &value1);
  if (s == 0) s = gco_read_byte(r, &letter);
  if (s == 0 && version == 2) s = gco_read_int(r, &value2);
  if (s == 0) s = gco_read_byte(r, &flag1);
  if (s == 0) s = gco_read_byte(r, &flag2);
  if (s == 0) s = gco_read_byte(r, &flag3);
  r->header_type = type;
  entity_header* header =
      create_entity_header(entity_header_fill, type, value1, static_cast<char>(letter),
                           static_cast<char>(flag1), static_cast<char>(flag2),
                           static_cast<char>(flag3));
  if (header == nullptr) return -1;
  slot->header = header;
  if (version == 2) header->value2 = value2;
  return s;
}

int32_t get_relations(gco_reader* r, gco_entity* slot) { return read_relations_block(r, slot, true); }

int32_t get_attributes(gco_reader* r, gco_entity* slot) {
  return read_attributes_block(r, slot, nullptr);
}

int32_t read_gco_file(const char* path, gco_model* model) {
  if (model == nullptr) return -1;
  model->read_leg_code = 10;
  gco_reader reader;
  if (open_gco_file(path, &reader) != 0) {
    msg_error("Error in opening gco file %s\n", path != nullptr ? path : "");
    close_gco_file(&reader);
    return -1;
  }
  model_target target(model);
  return read_entities(&reader, target);
}

int32_t read_gco_memory(const void* bytes, std::size_t size, const char* name, gco_model* model) {
  if (model == nullptr) return -1;
  model->read_leg_code = 10;
  gco_reader reader;
  if (open_gco_memory(bytes, size, name, &reader) != 0) {
    msg_error("Error in opening gco file %s\n", name != nullptr ? name : "");
    close_gco_file(&reader);
    return -1;
  }
  model_target target(model);
  return read_entities(&reader, target);
}

void gco_first_entity::reset() {
  if (attributes != nullptr) free_attributes(&attributes);
  attributes = nullptr;
}

int32_t stream_gco_file(const char* path, gco_first_entity* first) {
  return stream_read(path, first, [&](gco_reader* r) { return open_gco_file(path, r); });
}

int32_t stream_gco_memory(const void* bytes, std::size_t size, const char* name,
                          gco_first_entity* first) {
  return stream_read(name, first,
                     [&](gco_reader* r) { return open_gco_memory(bytes, size, name, r); });
}
