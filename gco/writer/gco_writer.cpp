// The GCO writer (tests, fixtures, benchmark, fuzz seeds).
#include "gco/writer/gco_writer.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "gco/attributes.h"
#include "gco/gco_alloc.h"
#include "gco/relations.h"
#include "gco/writer/record_writers.h"
#include "port/files.h"

// ---------------------------------------------------------------------------------------
// Values

gco_value_writer::gco_value_writer(gco_encoding encoding, gco_text_layout layout)
    : encoding_(encoding), layout_(layout) {
  // The width is clamped to 1 to 80 because `put_string` takes `width - 1` characters for a
  // string's first piece, so it needs a width of at least 1.
  if (layout_.line_width < 1) layout_.line_width = 1;
  if (layout_.line_width > 80) layout_.line_width = 80;
  // The magic opens the output before any value: upper case for text, lower case for binary, eight
  // bytes each. It goes straight into `out_`, so it is not counted against the width of the first
  // text line.
  out_ = encoding == gco_encoding::text ? "QLX GCO " : "qlx gco ";
}

// Moves the pending text line into the output and adds the layout's line end, so `line_` is empty
// afterwards.
void gco_value_writer::flush_line() {
  out_ += line_;
  out_ += layout_.crlf ? "\r\n" : "\n";
  line_.clear();
}

void gco_value_writer::end_line() {
  // Only text with a non-empty pending line is ended, so a second call, or any call in binary,
  // adds nothing.
  if (encoding_ == gco_encoding::text && !line_.empty()) flush_line();
}

// Places one text value. An empty line takes it as is. A line that still fits it after one
// separator gets the separator and the value. Otherwise the line is ended and the value starts a
// new one. With width 10, "123,45" plus "678" needs 6+1+3 = 10 and fits; a following "9" would
// need 12 and starts a new line. A value longer than the width still goes alone on its line.
void gco_value_writer::token(std::string_view text) {
  const std::size_t width = static_cast<std::size_t>(layout_.line_width);
  if (line_.empty()) {
    line_.assign(text);
  } else if (line_.size() + 1 + text.size() <= width) {
    line_ += layout_.separator;
    line_ += text;
  } else {
    flush_line();
    line_.assign(text);
  }
}

// Writes big-endian, most significant byte first: 0x01020304 becomes 01 02 03 04.
void gco_value_writer::put_be32(uint32_t v) {
  char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
               static_cast<char>(v)};
  out_.append(b, 4);
}

void gco_value_writer::put_int(int32_t value) {
  if (encoding_ == gco_encoding::binary) {
    put_be32(static_cast<uint32_t>(value));
    return;
  }
  char buf[16];
  // `to_chars` writes plain decimal without any locale; 16 bytes hold any int32, which needs at
  // most 11 characters.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  token(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void gco_value_writer::put_double(double value) {
  if (encoding_ == gco_encoding::binary) {
    uint64_t bits = 0;
    // The double's bits go as two big-endian halves, high word first, so the sign of zero and any
    // NaN payload survive in binary.
    std::memcpy(&bits, &value, sizeof bits);
    put_be32(static_cast<uint32_t>(bits >> 32));
    put_be32(static_cast<uint32_t>(bits));
    return;
  }
  char buf[40];
  // `to_chars` without a format gives the shortest decimal that reads back to the same double.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  token(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void gco_value_writer::put_byte(int32_t value) {
  if (encoding_ == gco_encoding::binary) {
    // Only the low 8 bits are kept: 300 writes 0x2C (44), and -1 writes 0xFF.
    out_ += static_cast<char>(value & 0xFF);
    return;
  }
  // In text a small integer is an ordinary decimal token and is not cut to 8 bits.
  put_int(value);
}

void gco_value_writer::put_marker(int32_t id) {
  if (encoding_ == gco_encoding::binary) {
    uint32_t raw = static_cast<uint32_t>(id);
    // An id from 0 to 2^24-1 gets 0x23 ('#') in its top byte, so id 5 writes 23 00 00 05. Negative
    // ids, larger ids, or `hash_markers` off write the plain integer.
    if (hash_markers && id >= 0 && id < (1 << 24)) raw |= 0x23000000u;
    put_be32(raw);
    return;
  }
  char buf[16];
  buf[0] = '#';
  // The '#' and the digits form one token, so a marker never breaks across lines.
  auto r = std::to_chars(buf + 1, buf + sizeof buf, id);
  token(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void gco_value_writer::put_string(std::string_view text) {
  if (encoding_ == gco_encoding::binary) {
    // A binary string is a 32-bit byte count followed by the bytes, with no terminator and no
    // limit on which bytes it holds.
    put_be32(static_cast<uint32_t>(text.size()));
    out_ += text;
    return;
  }
  // A text line cannot carry these characters, so the writer only sets its failed flag and writes
  // neither the length nor the text. Values written later still go out.
  if (text.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos) {
    ok_ = false;
    return;
  }
  // The length is the byte count and is an ordinary token, so it may itself start a new line.
  put_int(static_cast<int32_t>(text.size()));
  const std::size_t width = static_cast<std::size_t>(layout_.line_width);
  // With width 20, the length "5" alone on its line gives 1+1+5 = 7, which fits, so the line
  // becomes "5,hello".
  if (line_.size() + 1 + text.size() <= width) {
    // The characters follow one separator on the length's own line.
    line_ += layout_.separator;
    line_ += text;
    return;
  }
  // The length ends its line; the characters begin at the second character of the next
  // line and continue at the start of each following line.
  flush_line();
  // The leading space fills the first column, so the first piece holds `width - 1` characters.
  // With width 4, "abcdefg" after the length line "7" gives the lines " abc" and "defg". The last
  // piece stays pending, so a following value may join it if it fits.
  line_.assign(1, ' ');
  std::size_t k = std::min(width - 1, text.size());
  line_ += text.substr(0, k);
  while (k < text.size()) {
    flush_line();
    std::size_t take = std::min(width, text.size() - k);
    line_.assign(text.substr(k, take));
    k += take;
  }
}

void gco_value_writer::put_raw(std::string_view bytes) {
  // In text the pending line is ended first, so the raw bytes start on a fresh line and are not
  // counted against the line width.
  end_line();
  out_ += bytes;
}

// Appends the pending text line without its line end and leaves the writer unchanged, so this is a
// snapshot.
std::string gco_value_writer::bytes() const { return out_ + line_; }

// Hands over and clears only the finished output; the pending line stays in `line_`. Joining every
// result with the final `finish()` gives the whole file, and the magic goes out with the first
// result.
std::string gco_value_writer::take_finished() {
  std::string done;
  done.swap(out_);
  return done;
}

// Ends the last text line and returns a copy of the output. A second call with nothing written in
// between returns the same bytes.
std::string gco_value_writer::finish() {
  end_line();
  return out_;
}

// ---------------------------------------------------------------------------------------
// Blocks

bool write_relations_block(gco_value_writer& w, const relations* list, int32_t version) {
  // The version is written even for a NULL list, whose block is then the version and a count of 0.
  w.put_int(version);
  if (list == nullptr) {
    w.put_int(0);
    return true;
  }
  w.put_int(list->count);
  for (int32_t k = 0; k < list->count; ++k) {
    // With a positive count and NULL entries, this returns false after the version and count have
    // already been written.
    if (list->entries == nullptr) return false;
    const relation& e = list->entries[k];
    // `kind` goes as a small integer, so a binary file holds only its low 8 bits.
    w.put_byte(static_cast<unsigned char>(e.kind));
    w.put_int(e.value1);
    w.put_int(e.value2);
  }
  return true;
}

bool write_attributes_block(gco_value_writer& w, const attributes* list, int32_t version) {
  w.put_int(version);
  if (list == nullptr) {
    w.put_int(0);
    return true;
  }
  w.put_int(list->count);
  for (int32_t k = 0; k < list->count; ++k) {
    if (list->entries == nullptr) return false;
    const attribute& e = list->entries[k];
    w.put_byte(static_cast<unsigned char>(e.category));
    w.put_int(e.id);
    // The name is a fixed array that need not end in NUL, so `strnlen` bounds it by the array
    // size.
    w.put_string(std::string_view(e.name, strnlen(e.name, sizeof e.name)));
    w.put_byte(static_cast<unsigned char>(e.value_type));
    w.put_int(e.value_count);
    const attribute_value* v = e.values;
    // The bitmap and fixed-record ids have their own layouts whatever the value letter is. Every
    // other attribute writes values only when its letter carries values and its count is positive.
    if (e.id == attribute_id_bitmap) {
      if (e.value_count != 2 || v == nullptr || v[0].i < 0) return false;
      w.put_int(v[0].i);
      // A map of `v[0].i` bits takes (bits+8)/8 integers, one per map byte: 16 bits give 3 and 0
      // bits give 1. The 64-bit sum keeps INT32_MAX from overflowing. A NULL map writes zeros
      // instead.
      int64_t bytes = (static_cast<int64_t>(v[0].i) + 8) / 8;
      for (int64_t b = 0; b < bytes; ++b) w.put_int(v[1].map != nullptr ? v[1].map[b] : 0);
    } else if (e.id == attribute_id_fixed_record) {
      // A fixed record holds exactly eight values: integers everywhere except the doubles at
      // positions 2 and 4.
      if (e.value_count != 8 || v == nullptr) return false;
      w.put_int(v[0].i);
      w.put_int(v[1].i);
      w.put_double(v[2].d);
      w.put_int(v[3].i);
      w.put_double(v[4].d);
      w.put_int(v[5].i);
      w.put_int(v[6].i);
      w.put_int(v[7].i);
    } else if (attribute_letter_has_values(e.value_type) && e.value_count > 0) {
      if (v == nullptr) return false;
      for (int32_t j = 0; j < e.value_count; ++j) {
        switch (e.value_type) {
          case 'c': w.put_byte(static_cast<unsigned char>(v[j].c)); break;
          case 'd': case 'f': w.put_double(v[j].d); break;
          case 'i': case 's': w.put_int(v[j].i); break;
          // A NULL text is written as the empty string.
          case 't': w.put_string(v[j].t != nullptr ? v[j].t : ""); break;
        }
      }
    }
  }
  // A text string rejected by `put_string` shows up only here, through the writer's flag.
  return w.ok();
}

bool write_entity_frame(gco_value_writer& w, int32_t id, const gco_entity& slot,
                        const gco_file_options& options) {
  // Without a header nothing at all is written, not even the marker.
  if (slot.header == nullptr) return false;
  const entity_header& h = *slot.header;
  w.put_marker(id);
  w.put_int(slot.status);
  w.put_int(slot.second);
  // A `header_version` of 0 chooses by content: 2 when `value2` is non-zero, else 1. Any other
  // setting is written as given, and only 2 adds the `value2` field.
  int32_t version = options.header_version != 0 ? options.header_version : (h.value2 != 0 ? 2 : 1);
  w.put_int(version);
  w.put_byte(h.type);
  w.put_int(h.value1);
  w.put_byte(static_cast<unsigned char>(h.letter));
  if (version == 2) w.put_int(h.value2);
  w.put_byte(static_cast<unsigned char>(h.flag1));
  w.put_byte(static_cast<unsigned char>(h.flag2));
  w.put_byte(static_cast<unsigned char>(h.flag3));
  bool ok = write_relations_block(w, slot.relations, options.relations_version);
  // The attributes block is written even after the relations block failed, and the call comes
  // before `&& ok` so it is never skipped.
  ok = write_attributes_block(w, slot.attributes, options.attributes_version) && ok;
  return ok && w.ok();
}

gco_payload_writer find_payload_writer(int32_t type) { return find_record_payload_writer(type); }

std::string gco_model_bytes(const gco_model& model, gco_encoding encoding,
                            const gco_file_options& options, bool* ok) {
  gco_value_writer w(encoding, options.layout);
  bool all = true;
  // The file header is the version, the entity count and the units; then each slot follows in
  // table order, with its index as the marker id.
  w.put_int(options.version);
  w.put_int(model.count);
  w.put_double(options.units);
  for (int32_t id = 0; id < model.count; ++id) {
    const gco_entity& slot = model.table[id];
    // A slot whose frame fails gets no payload, but the later slots are still written.
    if (!write_entity_frame(w, id, slot, options)) {
      all = false;
      continue;
    }
    int32_t type = slot.header->type;
    // Type 0 has a frame but no payload.
    if (type == 0) continue;
    gco_payload_writer payload = find_payload_writer(type);
    // A writer is given NULL for an entity without a record; it fails unless its payload
    // can say so.
    if (payload == nullptr || !payload(w, slot.object)) all = false;
  }
  // The result also counts a failure flagged inside the writer, such as a text string holding a
  // line break.
  if (ok != nullptr) *ok = all && w.ok();
  return w.finish();
}

bool write_bytes_file(const std::string& path, std::string_view bytes) {
  port::unique_file f(port::open_file(path, "wb"));
  if (!f) return false;
  // An empty byte string skips `fwrite` and leaves an empty file.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
    return false;
  }
  // The handle is released to `fclose`, so its result, which reports a failed flush of buffered
  // data, decides the return value.
  return std::fclose(f.release()) == 0;
}

bool write_gco_model(const std::string& path, const gco_model& model, gco_encoding encoding,
                     const gco_file_options& options) {
  bool ok = true;
  std::string bytes = gco_model_bytes(model, encoding, options, &ok);
  // The file is written even when some entity failed; the result is then false.
  return write_bytes_file(path, bytes) && ok;
}

gco_entity* gco_append_entity(gco_model* model, int32_t type) {
  if (model->count >= model->capacity) {
    // Grow by doubling; the slots from `count` on stay empty.
    std::size_t capacity = model->capacity < 8 ? 8 : static_cast<std::size_t>(model->capacity) * 2;
    auto* table = static_cast<gco_entity*>(gco_realloc(model->table, sizeof(gco_entity) * capacity));
    // When `gco_realloc` fails the model keeps its old table, count and capacity.
    if (table == nullptr) return nullptr;
    // Only the slots from `count` to the new end are cleared, so slots already in use keep their
    // contents.
    std::memset(table + model->count, 0, sizeof(gco_entity) * (capacity - static_cast<std::size_t>(model->count)));
    model->table = table;
    model->capacity = static_cast<int32_t>(capacity);
  }
  gco_entity* slot = &model->table[model->count];
  // The slot's other fields are zero from the clearing done when the table grew.
  slot->header = create_entity_header(entity_header_defaults, type);
  ++model->count;
  return slot;
}

// ---------------------------------------------------------------------------------------
// Comparison

namespace {

/// The same double (every NaN equals every NaN: text carries no NaN payload).
bool same_bits(double a, double b) {
  // `a != a` is true only for NaN, so any two NaNs match whatever their sign or payload.
  // Everything else compares by bits, so 0.0 and -0.0 differ.
  if (a != a && b != b) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool entries_equal(const attribute& a, const attribute& b, std::string* why) {
  auto fail = [&](const char* what) {
    if (why != nullptr) *why = std::string("attribute ") + std::to_string(a.id) + ": " + what;
    return false;
  };
  if (a.category != b.category) return fail("category");
  if (a.id != b.id) return fail("id");
  if (std::strncmp(a.name, b.name, sizeof a.name) != 0) return fail("name");
  if (a.value_type != b.value_type) return fail("value type");
  if (a.value_count != b.value_count) return fail("value count");
  const bool bitmap = a.id == attribute_id_bitmap, fixed = a.id == attribute_id_fixed_record;
  // An attribute whose letter carries no values is equal once its header fields match, just as the
  // writer writes no values for it.
  if (!bitmap && !fixed && !attribute_letter_has_values(a.value_type)) return true;
  if (a.value_count == 0) return true;
  if ((a.values == nullptr) != (b.values == nullptr)) return fail("values present");
  if (a.values == nullptr) return true;
  for (int32_t k = 0; k < a.value_count; ++k) {
    const attribute_value& x = a.values[k];
    const attribute_value& y = b.values[k];
    bool same = true;
    if (bitmap) {
      if (k == 0) {
        same = x.i == y.i;
      } else {
        // Compares the same byte span the writer writes, (bits+8)/8 bytes taken from a's bit
        // count. Value 0 compared equal just before, so that count is also b's. A negative count
        // compares no bytes.
        std::size_t n = a.values[0].i < 0 ? 0 : static_cast<std::size_t>((int64_t{a.values[0].i} + 8) / 8);
        same = (x.map == nullptr) == (y.map == nullptr) &&
               (x.map == nullptr || std::memcmp(x.map, y.map, n) == 0);
      }
    } else if (fixed) {
      // Positions 2 and 4 are the fixed record's doubles, as in the writer.
      same = (k == 2 || k == 4) ? same_bits(x.d, y.d) : x.i == y.i;
    } else {
      switch (a.value_type) {
        case 'c': same = x.c == y.c; break;
        case 'd': case 'f': same = same_bits(x.d, y.d); break;
        case 'i': case 's': same = x.i == y.i; break;
        case 't':
          // NULL and empty text compare equal, since both write an empty string.
          same = std::strcmp(x.t != nullptr ? x.t : "", y.t != nullptr ? y.t : "") == 0;
          break;
      }
    }
    if (!same) return fail("value");
  }
  return true;
}

}  // namespace

bool gco_models_equal(const gco_model& a, const gco_model& b, std::string* why) {
  auto fail = [&](int32_t id, const std::string& what) {
    if (why != nullptr) *why = "entity " + std::to_string(id) + ": " + what;
    return false;
  };
  // -1 stands for the model as a whole.
  if (a.count != b.count) return fail(-1, "count " + std::to_string(a.count) + " vs " + std::to_string(b.count));
  for (int32_t id = 0; id < a.count; ++id) {
    const gco_entity& x = a.table[id];
    const gco_entity& y = b.table[id];
    if (x.status != y.status) return fail(id, "status");
    if (x.second != y.second) return fail(id, "second");
    if ((x.header == nullptr) != (y.header == nullptr)) return fail(id, "header present");
    if (x.header != nullptr) {
      const entity_header& h = *x.header;
      const entity_header& g = *y.header;
      // `value2` is compared even though the writer writes it only for header version 2.
      if (h.type != g.type || h.value1 != g.value1 || h.letter != g.letter ||
          h.value2 != g.value2 || h.flag1 != g.flag1 || h.flag2 != g.flag2 ||
          h.flag3 != g.flag3) {
        return fail(id, "header");
      }
    }
    if ((x.relations == nullptr) != (y.relations == nullptr)) return fail(id, "relations present");
    if (x.relations != nullptr) {
      if (x.relations->count != y.relations->count) return fail(id, "relations count");
      for (int32_t k = 0; k < x.relations->count; ++k) {
        const relation& r = x.relations->entries[k];
        const relation& s = y.relations->entries[k];
        if (r.kind != s.kind || r.value1 != s.value1 || r.value2 != s.value2) {
          return fail(id, "relation " + std::to_string(k));
        }
      }
    }
    if ((x.attributes == nullptr) != (y.attributes == nullptr)) return fail(id, "attributes present");
    if (x.attributes != nullptr) {
      if (x.attributes->count != y.attributes->count) return fail(id, "attributes count");
      for (int32_t k = 0; k < x.attributes->count; ++k) {
        std::string what;
        if (!entries_equal(x.attributes->entries[k], y.attributes->entries[k], &what)) {
          return fail(id, what);
        }
      }
    }
    if ((x.object == nullptr) != (y.object == nullptr)) return fail(id, "object present");
    // Objects are compared only when a header gives their type; without a header, two present
    // objects match.
    if (x.object != nullptr && x.header != nullptr) {
      std::string what;
      if (!gco_records_equal(x.header->type, x.object, y.object, &what)) return fail(id, what);
    }
  }
  return true;
}
