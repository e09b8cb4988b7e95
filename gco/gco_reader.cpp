// The GCO file encoding: reader state and primitive reads.
#include "gco/gco_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "gco/gco_alloc.h"
#include "port/files.h"
#include "runtime/progress.h"

namespace {

constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kLargestBuffer = std::size_t{1} << 20;  // 1 MiB
constexpr std::size_t kSmallestBuffer = 4096;

// ---------------------------------------------------------------------------------------
// The byte source

/// Takes more bytes from the source into the buffer (after moving the unused ones to its
/// start). The current text line is no longer valid afterwards.
void fill(gco_reader* r) {
  // Does nothing once the source has hit its end or an error (`source_state` nonzero), or when
  // there is no stream. A reader over memory meets both conditions, so its bytes are never moved
  // or written.
  if (r->source_state != 0 || r->stream == nullptr) return;
  // Unread bytes are moved to the start of the buffer so the read can use all the free room.
  // `r->line` points into `data`, so moving the bytes is what makes the current line invalid.
  if (r->begin > 0) {
    std::size_t unused = r->end - r->begin;
    if (unused > 0) std::memmove(r->data, r->data + r->begin, unused);
    r->begin = 0;
    r->end = unused;
  }
  // When the buffer is already full of unread bytes, there is nowhere to read into and the call
  // returns with nothing taken.
  std::size_t room = r->data_capacity - r->end;
  if (room == 0) return;
  std::size_t got = std::fread(r->data + r->end, 1, room, r->stream);
  r->end += got;
  r->source_taken += got;
  // A short read marks the source: -2 when the stream reports an error, -1 at end of file. Because
  // of the first check, every later fill then returns at once.
  if (got < room) r->source_state = std::ferror(r->stream) ? -2 : -1;
}

/// True when `n` bytes are available in the buffer (taking more from the source first).
inline bool ensure(gco_reader* r, std::size_t n) {
  // When `n` is larger than `data_capacity`, this can never become true, since `end - begin`
  // cannot exceed the buffer size.
  if (r->end - r->begin >= n) return true;
  fill(r);
  return r->end - r->begin >= n;
}

// ---------------------------------------------------------------------------------------
// Text lines

/// The 82-character line reader over the buffer: takes at most 82 characters, up to and
/// including the first LF; the line then ends at its first LF or NUL (or, for a line of
/// fewer than 82 characters at the end of the file, at its end), less a CR just before
/// that end. A line of 82 characters without either stays whole.
int32_t text_next_line(gco_reader* r) {
  // More bytes are fetched only when at most `gco_line_limit` remain. A line of that full width is
  // then whole in the buffer whenever the source still has it.
  if (r->end - r->begin <= static_cast<std::size_t>(gco_line_limit)) fill(r);
  std::size_t available = r->end - r->begin;
  // An empty buffer means no line is left: -2 after a read error, -1 at end of file.
  if (available == 0) return r->source_state == -2 ? -2 : -1;
  const char* p = reinterpret_cast<const char*>(r->data + r->begin);
  std::size_t chunk = std::min<std::size_t>(available, gco_line_limit);
  const char* lf = static_cast<const char*>(std::memchr(p, '\n', chunk));
  // The LF counts toward `taken`, so it is consumed. With no LF, the whole chunk is consumed.
  std::size_t taken = lf != nullptr ? static_cast<std::size_t>(lf - p) + 1 : chunk;
  std::size_t cut = taken;
  bool found = true;
  // A NUL cuts the line there, even before an LF, but every byte up to `taken` is still consumed
  // and dropped.
  if (const char* nul = static_cast<const char*>(std::memchr(p, '\0', taken)); nul != nullptr) {
    cut = static_cast<std::size_t>(nul - p);
  } else if (lf != nullptr) {
    cut = taken - 1;
  } else if (taken < static_cast<std::size_t>(gco_line_limit)) {
    cut = taken;  // the terminator after a short last line
  } else {
    found = false;
  }
  std::size_t length = cut;
  // The CR is stripped only from a line that was cut. For example, "12,3\r\n" gives taken 6 and
  // cut 5, and because p[4] is CR the length is 4.
  if (found && cut > 0 && p[cut - 1] == '\r') length = cut - 1;
  r->begin += taken;
  // The line stays a view into the buffer. It is valid only until the next `fill`.
  r->line = p;
  r->length = static_cast<int32_t>(length);
  r->position = 0;
  return 0;
}

inline bool is_c_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

/// Steps 1 to 5 of the text value reads: position at the start of the value's text, 0;
/// or -1 when nothing is left.
inline int32_t text_value_start(gco_reader* r) {
  // At the end of a line the next one is loaded. Then one comma and any run of blanks are skipped.
  // If that uses up the line, one more line is loaded, and a further empty line gives -1.
  if (r->position >= r->length && text_next_line(r) != 0) return -1;
  if (r->position < r->length && r->line[r->position] == ',') ++r->position;
  while (r->position < r->length && r->line[r->position] == ' ') ++r->position;
  if (r->position >= r->length && text_next_line(r) != 0) return -1;
  return r->position < r->length ? 0 : -1;
}

/// Step 6: the position moves to the next comma or blank, or to the line's end.
inline void text_value_end(gco_reader* r) {
  const char* line = r->line;
  int32_t pos = r->position;
  const int32_t length = r->length;
  while (pos < length && line[pos] != ',' && line[pos] != ' ') ++pos;
  r->position = pos;
}

/// "%d": leading white space, an optional sign, decimal digits. False when nothing
/// converts or the number does not fit in 32 bits (the destination stays unchanged).
bool convert_int(const char* p, const char* e, int32_t* value) {
  // Fast path for a leading digit or '-'. `from_chars` stops at the first non-digit, so "12abc"
  // gives 12, while "-" alone or an out-of-range number gives false. A '+' or leading white space
  // takes the slow path below.
  if (p < e && (is_digit(*p) || *p == '-')) {
    int32_t v = 0;
    auto [ptr, ec] = std::from_chars(p, e, v);
    if (ec == std::errc()) {
      *value = v;
      return true;
    }
    return false;
  }
  while (p < e && is_c_space(*p)) ++p;
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (p >= e || !is_digit(*p)) return false;
  std::int64_t v = 0;
  while (p < e && is_digit(*p)) {
    v = v * 10 + (*p - '0');
    // The limit is 2147483648, one more than INT32_MAX, so that "-2147483648" still converts.
    // Checking after each digit stops long digit runs early. "+2147483648" passes here but fails
    // the range check after the sign.
    if (v > std::int64_t{2147483648}) return false;
    ++p;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/// The standard text-to-double conversion (`atof`), without the locale: leading white
/// space, an optional sign, then a decimal or hexadecimal number, "inf", "infinity" or
/// "nan". False when nothing converts.
bool convert_double(const char* p, const char* e, double* value) {
  // Plain decimals go straight to `from_chars`. Text starting "0x", "-0x", "-+" or "--" skips it,
  // and so does a decimal out of double range, because the code below handles those forms.
  if (p < e && (is_digit(*p) || *p == '-' || *p == '.')) {
    // The common case: a plain decimal number.
    if (!(e - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) &&
        !(e - p >= 3 && p[0] == '-' && p[1] == '0' && (p[2] == 'x' || p[2] == 'X')) &&
        !(e - p >= 2 && p[0] == '-' && (p[1] == '+' || p[1] == '-'))) {
      double v = 0;
      auto [ptr, ec] = std::from_chars(p, e, v);
      if (ec == std::errc()) {
        *value = v;
        return true;
      }
      if (ec != std::errc::result_out_of_range) return false;
    }
  }
  while (p < e && is_c_space(*p)) ++p;
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // A second sign fails, so "+-1" converts nothing.
  if (p >= e || *p == '+' || *p == '-') return false;
  double v = 0;
  // The hexadecimal branch needs a hex digit after "0x", or a '.' and then a hex digit.
  // `chars_format::hex` takes no prefix, so parsing starts at p + 2.
  if (e - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
      ((e - p >= 3 && is_hex_digit(p[2])) || (e - p >= 4 && p[2] == '.' && is_hex_digit(p[3])))) {
    auto [ptr, ec] = std::from_chars(p + 2, e, v, std::chars_format::hex);
    // A hexadecimal number beyond double range is parsed again as long double and narrowed. If
    // that also fails, the conversion fails.
    if (ec == std::errc::result_out_of_range) {
      long double lv = 0;
      auto [lp, lec] = std::from_chars(p + 2, e, lv, std::chars_format::hex);
      if (lec != std::errc()) return false;
      v = static_cast<double>(lv);
    } else if (ec != std::errc()) {
      return false;
    }
  } else {
    auto [ptr, ec] = std::from_chars(p, e, v);
    if (ec == std::errc::result_out_of_range) {
      long double lv = 0;
      auto [lp, lec] = std::from_chars(p, e, lv);
      if (lec == std::errc()) {
        v = static_cast<double>(lv);
      } else {
        // Beyond even long double: an overflow gives infinity, an underflow zero.
        const char* x = p;
        while (x < e && (is_digit(*x) || *x == '.')) ++x;
        bool small_exponent = x + 1 < e && (*x == 'e' || *x == 'E') && x[1] == '-';
        v = small_exponent ? 0.0 : HUGE_VAL;
      }
    } else if (ec != std::errc()) {
      // "0x" without hexadecimal digits converts its "0".
      if (*p == '0') {
        v = 0;
      } else {
        return false;
      }
    }
  }
  *value = negative ? -v : v;
  return true;
}

// Returns 0 whenever a token is present, even one that does not convert. The value then keeps what
// it held, and the position still moves past the token.
int32_t text_int(gco_reader* r, int32_t* value) {
  if (text_value_start(r) != 0) return -1;
  convert_int(r->line + r->position, r->line + r->length, value);
  text_value_end(r);
  return 0;
}

// Same contract as `text_int`: a token that does not convert leaves `*value` unchanged but still
// returns 0.
int32_t text_double(gco_reader* r, double* value) {
  if (text_value_start(r) != 0) return -1;
  convert_double(r->line + r->position, r->line + r->length, value);
  text_value_end(r);
  return 0;
}

int32_t text_marker(gco_reader* r, int32_t* id) {
  // Past the line start, one character is skipped first, namely the delimiter after the previous
  // value.
  if (r->position > 0) ++r->position;
  while (r->position < r->length && r->line[r->position] == ' ') ++r->position;
  if (r->position >= r->length) {
    // Gives back -1 or -2 when no further line exists.
    int32_t refill = text_next_line(r);
    if (refill != 0) return refill;
  }
  // The '#' must be the first non-blank character. Otherwise the call gives -1 and leaves the
  // position on that character.
  if (r->position >= r->length || r->line[r->position] != '#') return -1;
  ++r->position;
  return text_int(r, id);
}

// ---------------------------------------------------------------------------------------
// Binary values

inline int32_t binary_u32(gco_reader* r, std::uint32_t* value) {
  // Four bytes are decoded by `gco_load_be32`. Fewer than four left in the source gives -1 and
  // consumes nothing.
  if (!ensure(r, 4)) return -1;
  *value = gco_load_be32(r->data + r->begin);
  r->begin += 4;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Strings

/// Where the characters of a string go: a new allocation, or a fixed area.
struct string_sink {
  char* area = nullptr;
  // A capacity of 0 selects allocation mode. Any other value is the size of the caller's area.
  std::size_t capacity = 0;   // fixed area: its size; 0 for an allocation
  std::size_t stored = 0;
  // Once set, every later `append` stores nothing, but the caller still consumes the string's
  // remaining characters.
  bool stopped = false;       // fixed area: a NUL was met or the area is full
  bool owns = false;

  // Allocation mode reserves `length + 1` bytes for the terminator. On failure `owns` stays false,
  // so `release` frees nothing.
  bool start(int32_t length) {
    if (capacity != 0) return true;
    area = static_cast<char*>(gco_malloc(static_cast<std::size_t>(length) + 1));
    owns = area != nullptr;
    return area != nullptr;
  }
  void append(const char* chars, std::size_t n) {
    if (capacity == 0) {
      // Both string readers append exactly `length` bytes in total, so this copy stays inside the
      // `length + 1` allocation.
      std::memcpy(area + stored, chars, n);
      stored += n;
      return;
    }
    if (stopped) return;
    // Keep what fits before the area's last byte, up to a NUL of the string.
    std::size_t room = capacity - 1 - stored;
    std::size_t take = std::min(n, room);
    const void* nul = std::memchr(chars, '\0', take);
    if (nul != nullptr) take = static_cast<std::size_t>(static_cast<const char*>(nul) - chars);
    std::memcpy(area + stored, chars, take);
    stored += take;
    if (nul != nullptr || take < n) stopped = true;
  }
  // `stored` is at most `length`, or at most capacity - 1 in a fixed area, so the NUL always lands
  // inside the area.
  void finish() { area[stored] = '\0'; }
  void release() {
    if (owns) gco_free(area);
    // A failed read leaves a fixed area holding an empty string rather than partial text.
    if (capacity != 0) area[0] = '\0';
    area = nullptr;
    owns = false;
  }
};

int32_t text_string(gco_reader* r, string_sink& sink, int32_t* full_length) {
  int32_t length = 0;
  if (text_int(r, &length) != 0) return -1;
  // The declared length is checked against `gco_bytes_left` before anything is allocated. A
  // negative or oversized length fails without consuming the string's characters.
  if (length < 0 || static_cast<std::uint64_t>(length) > gco_bytes_left(r)) return -1;
  // Reports the declared length, even when a fixed area keeps fewer characters.
  if (full_length != nullptr) *full_length = length;
  if (!sink.start(length)) return -1;
  bool separator = false;
  // One character after the length token, its delimiter, is skipped. Nothing is skipped when the
  // length ended the line.
  if (r->position < r->length) {
    ++r->position;
    separator = true;
  }
  // A string that does not fit in the rest of the line, or an empty string at the end of a line,
  // starts on the next line. A missing next line fails only for a nonzero length.
  if (static_cast<std::int64_t>(r->position) + length > r->length ||
      (length == 0 && r->position >= r->length)) {
    if (text_next_line(r) != 0 && length != 0) {
      sink.release();
      return -1;
    }
  }
  // When the length token ended its line, the first character of the new line is taken as the
  // separator and skipped.
  if (!separator) ++r->position;
  int32_t taken = 0;
  // The string may run over several lines and excludes their line ends. For example, with length
  // 10 and 6 characters left, 6 come from this line and 4 from the next. Empty lines are passed
  // over.
  while (taken < length) {
    if (r->position >= r->length) {
      if (text_next_line(r) != 0) {
        sink.release();
        return -1;
      }
      continue;
    }
    int32_t n = std::min(length - taken, r->length - r->position);
    sink.append(r->line + r->position, static_cast<std::size_t>(n));
    r->position += n;
    taken += n;
  }
  sink.finish();
  return 0;
}

int32_t binary_string(gco_reader* r, string_sink& sink, int32_t* full_length) {
  std::uint32_t raw = 0;
  if (binary_u32(r, &raw) != 0) return -1;
  // A raw length with the top bit set becomes negative and is rejected by the next check.
  int32_t length = static_cast<int32_t>(raw);
  if (length < 0 || static_cast<std::uint64_t>(length) > gco_bytes_left(r)) return -1;
  if (full_length != nullptr) *full_length = length;
  if (!sink.start(length)) return -1;
  std::size_t left = static_cast<std::size_t>(length);
  while (left > 0) {
    // The string can be longer than the buffer. Each pass copies what is buffered, then refills.
    if (r->begin == r->end && !ensure(r, 1)) {
      sink.release();
      return -1;
    }
    std::size_t n = std::min(left, r->end - r->begin);
    sink.append(reinterpret_cast<const char*>(r->data + r->begin), n);
    r->begin += n;
    left -= n;
  }
  sink.finish();
  return 0;
}

/// Shared end of the two opens: the magic, the buffer and the first refill.
int32_t open_common(gco_reader* r, const unsigned char magic[kMagicSize]) {
  // The case of the 8-byte magic picks the encoding. The first refill then loads the first text
  // line, or checks that at least one binary byte follows. A file with only the magic therefore
  // gives -1.
  if (std::memcmp(magic, "QLX GCO ", kMagicSize) == 0) {
    r->encoding = gco_text;
  } else if (std::memcmp(magic, "qlx gco ", kMagicSize) == 0) {
    r->encoding = gco_binary;
  } else {
    msg_error("Error - failure to find gco header in file %s \n", r->path.c_str());
    return -1;
  }
  return gco_refill(r);
}

}  // namespace

gco_reader::~gco_reader() {
  // Cleans up whatever `close_gco_file` has not already released. A buffer that is the caller's
  // memory is never freed here.
  if (stream != nullptr) std::fclose(stream);
  if (memory == nullptr) gco_free(data);
}

int32_t open_gco_file(const char* path, gco_reader* r) {
  r->path = path != nullptr ? path : "";
  // A NULL path opens nothing and takes the same error report as a file that fails to open.
  std::FILE* stream = path != nullptr ? port::open_file(path, "rb") : nullptr;
  std::uint64_t size = 0;
  if (stream != nullptr) {
    // Asked of the open file: a path of another code page names it all the same.
    const std::optional<std::uint64_t> known = port::open_file_size(stream);
    if (known) {
      size = *known;
    } else {
      // A file whose size cannot be found is closed and reported as not opened.
      std::fclose(stream);
      stream = nullptr;
    }
  }
  if (stream == nullptr) {
    msg_error("Error - failure to open file %s for read access\n", r->path.c_str());
    return -1;
  }
  r->stream = stream;
  r->source_size = size;
  unsigned char magic[kMagicSize];
  // `source_taken` includes the magic bytes. On the short-read error the stream stays in `r` until
  // `close_gco_file` or the destructor.
  std::size_t got = std::fread(magic, 1, kMagicSize, stream);
  r->source_taken = got;
  if (got < kMagicSize) {
    msg_error("Error - failure to read header from file %s \n", r->path.c_str());
    return -1;
  }
  // The buffer holds the body plus one byte, clamped between 4096 bytes and 1 MiB. The spare byte
  // makes the first read come up short for a file that fits, so the end is seen at once. For
  // example, a 100-byte file gives 93, raised to 4096.
  std::uint64_t rest = size > kMagicSize ? size - kMagicSize : 0;
  r->data_capacity = static_cast<std::size_t>(
      std::clamp<std::uint64_t>(rest + 1, kSmallestBuffer, kLargestBuffer));
  r->data = static_cast<unsigned char*>(gco_malloc(r->data_capacity));
  if (r->data == nullptr) {
    msg_error("Error - failure to open file %s for read access\n", r->path.c_str());
    return -1;
  }
  return open_common(r, magic);
}

int32_t open_gco_memory(const void* bytes, std::size_t size, const char* name, gco_reader* r) {
  r->path = name != nullptr ? name : "";
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  if (size < kMagicSize || b == nullptr) {
    msg_error("Error - failure to read header from file %s \n", r->path.c_str());
    return -1;
  }
  // The reader uses the caller's bytes in place, so they must outlive it. With `source_state` -1
  // and no stream, `fill` never runs.
  r->memory = b;
  r->source_size = size;
  r->source_taken = size;
  r->source_state = -1;
  // The memory is the buffer: nothing is copied.
  r->data = const_cast<unsigned char*>(b);
  r->data_capacity = size;
  r->begin = kMagicSize;
  r->end = size;
  return open_common(r, b);
}

// Returns -1 only when `fclose` fails. Every pointer and count is reset, so a second call does
// nothing and returns 0. `encoding` and `source_state` stay as they were.
int32_t close_gco_file(gco_reader* r) {
  int32_t result = 0;
  if (r->stream != nullptr) {
    if (std::fclose(r->stream) != 0) {
      msg_error("Error in close of gco file\n");
      result = -1;
    }
    r->stream = nullptr;
  }
  if (r->memory == nullptr) gco_free(r->data);
  r->data = nullptr;
  r->memory = nullptr;
  r->data_capacity = r->begin = r->end = 0;
  r->line = nullptr;
  r->length = r->position = 0;
  return result;
}

int32_t gco_refill(gco_reader* r) {
  if (r->encoding == gco_text) return text_next_line(r);
  // In binary files, 0 means at least one byte is available. Nothing is consumed.
  if (ensure(r, 1)) return 0;
  return r->source_state == -2 ? -2 : -1;
}

int32_t gco_read_int_any(gco_reader* r, int32_t* value) {
  if (r->encoding == gco_text) return text_int(r, value);
  std::uint32_t raw = 0;
  if (binary_u32(r, &raw) != 0) return -1;
  *value = static_cast<int32_t>(raw);
  return 0;
}

int32_t gco_read_double_any(gco_reader* r, double* value) {
  if (r->encoding == gco_text) return text_double(r, value);
  if (!ensure(r, 8)) return -1;
  std::uint64_t bits = gco_load_be64(r->data + r->begin);
  r->begin += 8;
  // The eight decoded bytes become the double's bit pattern unchanged.
  std::memcpy(value, &bits, sizeof bits);
  return 0;
}

int32_t gco_read_byte_any(gco_reader* r, int32_t* value) {
  if (r->encoding == gco_text) return text_int(r, value);
  if (!ensure(r, 1)) return -1;
  *value = r->data[r->begin++];
  return 0;
}

int32_t gco_read_marker(gco_reader* r, int32_t* id) {
  if (r->encoding == gco_text) return text_marker(r, id);
  std::uint32_t raw = 0;
  if (binary_u32(r, &raw) != 0) return -1;
  // When the top byte is '#', it is dropped and the low 24 bits are the id, so 0x2300000C gives
  // 12. Any other word is the id as it stands.
  if ((raw >> 24) == static_cast<std::uint32_t>('#')) raw &= 0x00FFFFFFu;
  *id = static_cast<int32_t>(raw);
  return 0;
}

int32_t gco_read_string(gco_reader* r, char** text) {
  string_sink sink;
  int32_t status = r->encoding == gco_text ? text_string(r, sink, nullptr)
                                           : binary_string(r, sink, nullptr);
  // The string comes from `gco_malloc` and belongs to the caller. On failure `*text` is not
  // touched.
  if (status == 0) *text = sink.area;
  return status;
}

int32_t gco_read_string_into_any(gco_reader* r, char* area, std::size_t capacity,
                                 int32_t* full_length) {
  // A fixed area needs room for at least its terminator.
  if (area == nullptr || capacity == 0) return -1;
  string_sink sink;
  sink.area = area;
  sink.capacity = capacity;
  // The text is cut at capacity - 1 characters or at a NUL, but the whole string is consumed.
  // `full_length` gives the declared length, so the caller can detect a cut.
  return r->encoding == gco_text ? text_string(r, sink, full_length)
                                 : binary_string(r, sink, full_length);
}

// `stride` is the distance in bytes between destinations, so one field of an array of structures
// can be filled. Unaligned destinations are handled through `memcpy`.
int32_t gco_read_ints(gco_reader* r, void* first, std::size_t count, std::size_t stride) {
  auto* out = static_cast<unsigned char*>(first);
  std::size_t k = 0;
  while (k < count) {
    if (r->encoding == gco_binary) {
      // Binary words already in the buffer are decoded directly. The word that straddles the
      // buffer end, and every text value, goes through `gco_read_int` one at a time.
      std::size_t whole = std::min((r->end - r->begin) / 4, count - k);
      const unsigned char* in = r->data + r->begin;
      for (std::size_t j = 0; j < whole; ++j, in += 4) {
        int32_t v = static_cast<int32_t>(gco_load_be32(in));
        std::memcpy(out + (k + j) * stride, &v, sizeof v);
      }
      r->begin += whole * 4;
      k += whole;
      if (k == count) break;
    }
    // A text token that does not convert leaves its destination as it was.
    int32_t v;
    std::memcpy(&v, out + k * stride, sizeof v);
    if (gco_read_int(r, &v) != 0) return -1;
    std::memcpy(out + k * stride, &v, sizeof v);
    ++k;
  }
  return 0;
}

int32_t gco_read_doubles(gco_reader* r, void* first, std::size_t count, std::size_t stride) {
  auto* out = static_cast<unsigned char*>(first);
  std::size_t k = 0;
  while (k < count) {
    if (r->encoding == gco_binary) {
      // Same scheme as `gco_read_ints`, with 8-byte values whose bit patterns are copied
      // unchanged.
      std::size_t whole = std::min((r->end - r->begin) / 8, count - k);
      const unsigned char* in = r->data + r->begin;
      for (std::size_t j = 0; j < whole; ++j, in += 8) {
        std::uint64_t bits = gco_load_be64(in);
        std::memcpy(out + (k + j) * stride, &bits, sizeof bits);
      }
      r->begin += whole * 8;
      k += whole;
      if (k == count) break;
    }
    double v;
    std::memcpy(&v, out + k * stride, sizeof v);
    if (gco_read_double(r, &v) != 0) return -1;
    std::memcpy(out + k * stride, &v, sizeof v);
    ++k;
  }
  return 0;
}

int32_t gco_read_byte_chars(gco_reader* r, void* first, std::size_t count, std::size_t stride) {
  auto* out = static_cast<unsigned char*>(first);
  std::size_t k = 0;
  while (k < count) {
    if (r->encoding == gco_binary) {
      std::size_t whole = std::min(r->end - r->begin, count - k);
      const unsigned char* in = r->data + r->begin;
      for (std::size_t j = 0; j < whole; ++j) out[(k + j) * stride] = in[j];
      r->begin += whole;
      k += whole;
      if (k == count) break;
    }
    // Only the low 8 bits of each value are stored, so a text token of 300 stores 44.
    int32_t v = out[k * stride];
    if (gco_read_byte(r, &v) != 0) return -1;
    out[k * stride] = static_cast<unsigned char>(v);
    ++k;
  }
  return 0;
}

int32_t gco_read_point3(gco_reader* r, double* x, double* y, double* z) {
  // Stops at the first failure and returns its status. Later coordinates keep their old values.
  int32_t s = gco_read_double(r, x);
  if (s == 0) s = gco_read_double(r, y);
  if (s == 0) s = gco_read_double(r, z);
  return s;
}

int32_t gco_read_pole(gco_reader* r, double* x, double* y, double* z, double* w) {
  int32_t s = gco_read_point3(r, x, y, z);
  if (s == 0) s = gco_read_double(r, w);
  return s;
}

int32_t gco_read_matrix(gco_reader* r, double values[9]) {
  // The nine values are stored in the order they are read. The first failure ends the read, and
  // its status is returned.
  for (int k = 0; k < 9; ++k) {
    int32_t s = gco_read_double(r, &values[k]);
    if (s != 0) return s;
  }
  return 0;
}

int32_t gco_read_polyline(gco_reader* r, int32_t* count, double** points) {
  int32_t n = 0;
  if (gco_read_int(r, &n) != 0) return -1;
  *count = n;
  if (n <= 0) return 0;
  // A count rejected by `gco_count_fits` fails before any allocation.
  if (!gco_count_fits(r, n, 3, 24)) return -1;
  double* array = static_cast<double*>(gco_calloc(3 * static_cast<std::size_t>(n), sizeof(double)));
  if (array == nullptr) return -1;
  *points = array;
  for (int32_t k = 0; k < n; ++k) {
    int32_t s = gco_read_point3(r, &array[3 * k], &array[3 * k + 1], &array[3 * k + 2]);
    if (s != 0) return s;
  }
  return 0;
}
