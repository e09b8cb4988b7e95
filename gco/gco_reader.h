#pragma once
// The GCO file encoding: the reader state and the primitive reads on which
// the entity frame and every payload reader are built.
//
// Both encodings carry the same value sequence after an 8-byte magic: "QLX GCO " text,
// "qlx gco " binary.
// - Text: lines of at most 82 characters (80 data characters and a line end); values in
//   decimal separated by one comma or by blanks; markers "#<id>"; strings as a length,
//   one separator and the characters, placed by the rules of `gco_read_string`.
// - Binary: values packed big-endian (int32 4 bytes, double 8, small integer 1 byte),
//   markers as an int32 whose first byte may be '#', strings as an int32 length and the
//   raw bytes.
//
// The file is read through one large buffer; text lines are cut out of it by the rules
// of the 82-character line reader (`gco_refill`), so what a value read sees is exactly
// what it would see line by line. In binary the buffer is contiguous, so a value that
// straddles an 800-byte block boundary reads as any other; a value cut off by the end of
// the file fails.
//
// File input is untrusted: every count or length read from the file is checked with
// `gco_count_fits` (or inside the read) before it sizes an allocation. A count whose items
// the file does not carry (the items of a material parameter of another format, the
// values of an attribute letter without values) is kept as read and sizes nothing, so
// that what a read allocates stays within a multiple of the file's size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

/// Encodings (the values of `gco_reader::encoding`).
enum : int32_t { gco_binary = 0, gco_text = 1 };

/// The text line limit: at most 82 characters are read as one line.
inline constexpr int32_t gco_line_limit = 82;

/// The reader state, one per open file.
struct gco_reader {
  std::string path;            ///< the file's path (for messages)
  int32_t encoding = gco_binary;
  std::FILE* stream = nullptr; ///< opened "rb"; NULL for a memory source

  // The byte source: the stream, or a block of memory.
  const unsigned char* memory = nullptr;
  std::uint64_t source_size = 0;    ///< bytes in the whole source (file size)
  std::uint64_t source_taken = 0;   ///< bytes taken from the source so far
  int32_t source_state = 0;         ///< 0, -1 end reached, -2 read error

  // The large buffer: bytes [begin, end) are taken from the source but not yet used.
  unsigned char* data = nullptr;
  std::size_t data_capacity = 0;
  std::size_t begin = 0;
  std::size_t end = 0;

  // Text: the current line (a view into the buffer, without its line end).
  const char* line = nullptr;
  int32_t length = 0;     ///< number of characters of the line
  int32_t position = 0;   ///< index of the next character to take

  /// The type value of the latest entity header block (a binary byte taken signed): the
  /// dispatch uses it, and the header keeps the same value.
  int32_t header_type = 0;

  gco_reader() = default;
  gco_reader(const gco_reader&) = delete;
  gco_reader& operator=(const gco_reader&) = delete;
  ~gco_reader();
};

/// Opens `path` ("rb"), reads the magic, selects the encoding and fills the buffer for the
/// first time. 0, or -1 with one `msg_error` line (none for a failed first refill).
int32_t open_gco_file(const char* path, gco_reader* reader);

/// The same over `size` bytes of memory (the whole file, magic included); `name` stands
/// for the path in messages. The memory must outlive the reader.
int32_t open_gco_memory(const void* bytes, std::size_t size, const char* name,
                        gco_reader* reader);

/// Closes the stream and releases the buffer: 0, or -1 with "Error in close of gco
/// file\n" through `msg_error`.
int32_t close_gco_file(gco_reader* reader);

/// Text: takes the next line (0; -1 at the end, -2 on a read error, nothing changed).
/// Binary: makes at least one more byte available (0; -1 at the end, -2 on an error).
int32_t gco_refill(gco_reader* reader);

/// Big-endian loads of the binary encoding.
inline std::uint32_t gco_load_be32(const unsigned char* b) {
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
         std::uint32_t{b[3]};
}
inline std::uint64_t gco_load_be64(const unsigned char* b) {
  return (std::uint64_t{gco_load_be32(b)} << 32) | gco_load_be32(b + 4);
}

/// The primitive reads for every case (text, or a binary value that needs more bytes from
/// the source); the inline reads below take a binary value straight from the buffer.
int32_t gco_read_int_any(gco_reader* reader, int32_t* value);
int32_t gco_read_double_any(gco_reader* reader, double* value);
int32_t gco_read_byte_any(gco_reader* reader, int32_t* value);

/// One integer. 0 or -1 (nothing left; in text also a failed refill).
inline int32_t gco_read_int(gco_reader* reader, int32_t* value) {
  if (reader->encoding == gco_binary && reader->end - reader->begin >= 4) {
    *value = static_cast<int32_t>(gco_load_be32(reader->data + reader->begin));
    reader->begin += 4;
    return 0;
  }
  return gco_read_int_any(reader, value);
}
/// One double.
inline int32_t gco_read_double(gco_reader* reader, double* value) {
  if (reader->encoding == gco_binary && reader->end - reader->begin >= 8) {
    const std::uint64_t bits = gco_load_be64(reader->data + reader->begin);
    std::memcpy(value, &bits, sizeof bits);
    reader->begin += 8;
    return 0;
  }
  return gco_read_double_any(reader, value);
}
/// One small integer (text: a decimal integer; binary: one byte 0 to 255).
inline int32_t gco_read_byte(gco_reader* reader, int32_t* value) {
  if (reader->encoding == gco_binary && reader->end > reader->begin) {
    *value = reader->data[reader->begin++];
    return 0;
  }
  return gco_read_byte_any(reader, value);
}
/// One entity marker; stores the id.
int32_t gco_read_marker(gco_reader* reader, int32_t* id);
/// One string: stores a new NUL-terminated copy (the caller frees it with gco_free). A
/// negative length, or one longer than the bytes left in the file, fails.
int32_t gco_read_string(gco_reader* reader, char** text);
/// One string read by the same rules into `area` (`capacity` bytes, at least 1): the
/// first capacity - 1 characters are kept, up to a NUL byte of the string; the rest is
/// passed over. `full_length` (optional) receives the string's length. (`_any` reads every
/// case; the inline read copies a binary string held whole in the buffer itself.)
int32_t gco_read_string_into_any(gco_reader* reader, char* area, std::size_t capacity,
                                 int32_t* full_length);
inline int32_t gco_read_string_into(gco_reader* reader, char* area, std::size_t capacity,
                                    int32_t* full_length = nullptr) {
  if (reader->encoding == gco_binary && reader->end - reader->begin >= 4 && area != nullptr &&
      capacity != 0) {
    // A string whose bytes are all in the buffer: copied by hand, by the same rules.
    const std::int64_t length = static_cast<int32_t>(gco_load_be32(reader->data + reader->begin));
    if (length >= 0 && static_cast<std::uint64_t>(length) <= reader->end - reader->begin - 4) {
      const unsigned char* p = reader->data + reader->begin + 4;
      const std::size_t keep =
          static_cast<std::size_t>(length) < capacity - 1 ? static_cast<std::size_t>(length) : capacity - 1;
      std::size_t k = 0;
      for (; k < keep && p[k] != 0; ++k) area[k] = static_cast<char>(p[k]);
      area[k] = '\0';
      reader->begin += 4 + static_cast<std::size_t>(length);
      if (full_length != nullptr) *full_length = static_cast<int32_t>(length);
      return 0;
    }
  }
  return gco_read_string_into_any(reader, area, capacity, full_length);
}
/// Three doubles; stops at the first failing read.
int32_t gco_read_point3(gco_reader* reader, double* x, double* y, double* z);
/// Four doubles (x, y, z, weight); stops at the first failing read.
int32_t gco_read_pole(gco_reader* reader, double* x, double* y, double* z, double* w);
/// Nine doubles in file order; stops at the first failing read.
int32_t gco_read_matrix(gco_reader* reader, double values[9]);
/// A count n, then n points of three doubles into a new array of 3 x n doubles (the
/// caller frees it with gco_free). n <= 0 succeeds without an array. A count whose points
/// cannot fit in the rest of the file, or a failed allocation, fails.
int32_t gco_read_polyline(gco_reader* reader, int32_t* count, double** points);

/// `count` integers (`gco_read_int`) stored `stride` bytes apart from `first`; stops at
/// the first failing read. As with one value, a text token that does not convert leaves
/// its destination unchanged. In binary whole runs of values are decoded straight from
/// the buffer.
int32_t gco_read_ints(gco_reader* reader, void* first, std::size_t count, std::size_t stride);
/// `count` doubles stored `stride` bytes apart.
int32_t gco_read_doubles(gco_reader* reader, void* first, std::size_t count, std::size_t stride);
/// `count` small integers stored as characters (their low 8 bits) `stride` bytes apart.
int32_t gco_read_byte_chars(gco_reader* reader, void* first, std::size_t count,
                            std::size_t stride);

/// Bytes of the file not yet used by the reads (an upper bound in text).
inline std::uint64_t gco_bytes_left(const gco_reader* reader) {
  std::uint64_t left = reader->end - reader->begin;
  if (reader->source_size > reader->source_taken) left += reader->source_size - reader->source_taken;
  if (reader->encoding == gco_text && reader->position < reader->length) {
    left += static_cast<std::uint64_t>(reader->length - reader->position);
  }
  return left;
}

/// True when `count` (>= 0) items can still be in the file: each item takes at least
/// `text_bytes` in text and `binary_bytes` in binary. Use before a count sizes anything.
/// Items of 0 bytes always fit: a count of such items must not size anything.
inline bool gco_count_fits(const gco_reader* reader, std::int64_t count, std::uint32_t text_bytes,
                           std::uint32_t binary_bytes) {
  if (count < 0) return false;
  const std::uint64_t per_item = reader->encoding == gco_text ? text_bytes : binary_bytes;
  if (per_item == 0 || count == 0) return true;
  // Below 2^31 items the product stays below 2^63; larger counts compare by division.
  if (count <= INT32_MAX) return static_cast<std::uint64_t>(count) * per_item <= gco_bytes_left(reader);
  return static_cast<std::uint64_t>(count) <= gco_bytes_left(reader) / per_item;
}
