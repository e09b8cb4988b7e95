#pragma once
// The GCO writer: writes GCO files in the text and the binary encoding by
// exactly the rules the reader reads them with. For tests, fixtures, the simulated read
// script, the benchmark and the fuzz seeds only: never linked into the programs.
//
// Two layers:
// - `gco_value_writer` emits the value sequence (integers, doubles, small integers,
//   markers, strings) in either encoding; in text it keeps lines within the line limit
//   and places strings as the string read expects them.
// - `gco_model_bytes` / `write_gco_model` write a whole `gco_model`: the header, then
//   every entity's frame and payload. Payloads are written by the payload writers of the
//   types whose records exist (`find_payload_writer`); type 0 has none.
#include <cstdint>
#include <string>
#include <string_view>

#include "gco/gco_model.h"

struct attributes;
struct relations;

enum class gco_encoding { text, binary };

/// The text layout: line width, separator and line end. The defaults are what the
/// outside writers produce; the other settings serve the tests.
struct gco_text_layout {
  int line_width = 80;     ///< data characters per line (1 to 80)
  char separator = ',';    ///< ',' or ' '
  bool crlf = false;       ///< CR LF line ends instead of LF
};

/// Emits a GCO value sequence. The magic is written first.
class gco_value_writer {
 public:
  explicit gco_value_writer(gco_encoding encoding, gco_text_layout layout = {});

  gco_encoding encoding() const { return encoding_; }

  void put_int(int32_t value);
  void put_double(double value);
  /// A small integer: text decimal, binary one byte (the low 8 bits).
  void put_byte(int32_t value);
  /// An entity marker: text "#<id>"; binary the id with '#' in its first byte (when the
  /// id fits in 24 bits and `hash_markers` is set), else the plain integer.
  void put_marker(int32_t id);
  /// A counted string. In text a string holding LF, CR or NUL cannot be written: the
  /// writer then fails (`ok()` false).
  void put_string(std::string_view text);
  /// Raw bytes appended as they are (binary), or ended lines (text: the current line is
  /// ended first). For hand-made fixtures.
  void put_raw(std::string_view bytes);
  /// Ends the current text line (the next value starts a new one).
  void end_line();

  /// The file's bytes so far (the current text line included, without its line end).
  std::string bytes() const;
  /// The finished file: the last text line is ended.
  std::string finish();
  /// Hands over the bytes finished so far (the current text line stays), for writing a
  /// large file piece by piece.
  std::string take_finished();
  bool ok() const { return ok_; }

  bool hash_markers = true;

 private:
  void token(std::string_view text);
  void flush_line();
  void put_be32(uint32_t value);

  gco_encoding encoding_;
  gco_text_layout layout_;
  std::string out_;
  std::string line_;
  bool ok_ = true;
};

/// Settings of a whole file.
struct gco_file_options {
  int32_t version = 1;              ///< the file header's version value
  double units = 1.0;               ///< the file header's units value
  int32_t header_version = 0;       ///< entity header block version: 0 = 2 when value2 is set, else 1
  int32_t relations_version = 1;
  int32_t attributes_version = 1;
  gco_text_layout layout;
};

/// Writes the entity frame of `slot` (marker to attributes block); false when a part
/// cannot be written (no header, a value the encoding cannot carry).
bool write_entity_frame(gco_value_writer& w, int32_t id, const gco_entity& slot,
                        const gco_file_options& options = {});

/// Writes a relations block (n = 0 for NULL).
bool write_relations_block(gco_value_writer& w, const relations* list, int32_t version = 1);

/// Writes an attributes block (n = 0 for NULL).
bool write_attributes_block(gco_value_writer& w, const attributes* list, int32_t version = 1);

/// Writes the payload of one entity record.
using gco_payload_writer = bool (*)(gco_value_writer& w, const void* object);

/// The payload writer of an entity type (record_writers.h); NULL for types whose records
/// are not built yet (type 0 has no payload and needs none).
gco_payload_writer find_payload_writer(int32_t type);

/// The bytes of a whole GCO file for `model`; `ok` (optional) false when an entity could
/// not be written.
std::string gco_model_bytes(const gco_model& model, gco_encoding encoding,
                            const gco_file_options& options = {}, bool* ok = nullptr);

/// Writes `model` to `path`; false when it could not be written.
bool write_gco_model(const std::string& path, const gco_model& model, gco_encoding encoding,
                     const gco_file_options& options = {});

/// Writes `bytes` to `path` as they are; false on failure.
bool write_bytes_file(const std::string& path, std::string_view bytes);

/// Appends a slot with a header of `type` (create_entity_header code 601) to a model
/// being built; the table grows by doubling (`capacity` counts the slots allocated).
/// NULL when memory cannot be had.
gco_entity* gco_append_entity(gco_model* model, int32_t type);

/// True when the two models hold the same slots (status, second, header, relations,
/// attributes; objects by value where `gco_records_equal` compares their type, else as
/// present or absent); else `difference` names the first difference.
bool gco_models_equal(const gco_model& a, const gco_model& b, std::string* difference = nullptr);
