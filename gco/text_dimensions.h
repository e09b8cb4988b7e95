#pragma once
// Annotation records that carry text and dimensions: the text (type 4), the dimension
// (type 11) with its style, three real lists, optional text blocks and item lists, and the
// dimension2 (type 37) with its header, per-element reals, items with entries and three
// further item lists. `segment_item`, a kind-tagged item, is shared with the xhatch.
//
// Embedded records carry no record version of their own. An optional text in the file
// is an int32 presence value followed, when it is not 0, by a text record; a flag-1 block
// is an int32 followed by its sub-record only when the int32 is exactly 1.
//
// Strings read into fixed character fields keep at most the field's size less one
// characters and are always NUL-terminated. Every record owns the lists and sub-records
// it points to; the free routines do nothing for a NULL record.
#include <cstdint>

struct gco_reader;
struct gco_schema;

/// A counted list of int32.
struct int_list {
  int32_t count;
  int32_t* values;   ///< owned; NULL when the count is 0 or below
};

/// The text record (type 4); also embedded, without a record version, in the dimensions.
struct text {
  int32_t type;         ///< 4
  int32_t list_count;   ///< number of integer lists
  int_list* lists;      ///< owned; `list_count` lists; NULL when there are none
  double point[3];
  char codes[4];        ///< defaults 'l', 'b', NUL, 'n'
  double params[7];     ///< defaults 4.0, 1.0, 0.0, 2.5, 0.0, 1.5, 0.0
  double matrix[9];     ///< row after row; default identity
  int32_t value;
  char name[20];        ///< at most 19 characters
};

struct dimension_style {
  int32_t value;
  char flags1[4];
  int32_t value1;
  int32_t value2;
  char flags2[3];
  char text1[8];
  char flag3;
  char text2[8];
  char text3[8];
  int32_t value3;
  char flag4;
  double real1;
  double real2;
};

struct flag_vec4_item {
  char flags[3];
  double reals[4];
};

struct flag_vec5_item {
  char flags[3];
  double reals[5];
};

struct int4_item {
  int32_t values[4];
};

/// The number of optional `labels` of a dimension.
inline constexpr int32_t dimension_label_count = 10;

/// The dimension (type 11). Its record carries no type code (`type` 0).
struct dimension {
  int32_t type;                 ///< always 0
  int32_t value1;
  int32_t value2;
  dimension_style* style;       ///< owned; always present in a read record
  int32_t value3;
  int32_t count;                ///< n: entries of the real lists, 4n slots per text block
  double value;                 ///< default 1.0
  double* values1;              ///< owned; n reals each
  double* values2;
  double* values3;
  text** texts1;            ///< owned; 4n optional texts each (NULL slots where absent)
  text** texts2;
  text** texts3;
  text** texts4;
  text** texts5;
  text** labels;            ///< owned; 10 optional texts
  double real1;
  double real2;
  char flag;                    ///< default 'y'
  int32_t vec4_count_a;
  flag_vec4_item** vec4_list_a; ///< owned; NULL when empty
  int32_t vec4_count_b;
  flag_vec4_item** vec4_list_b;
  int32_t vec5_count;
  flag_vec5_item** vec5_list;
  int32_t int4_count;
  int4_item** int4_list;
};

struct dimension2_style {
  int32_t value1;
  int32_t value2;
  int32_t value3;
  int32_t value4;
  char codes[4];
  int32_t value5;
  int32_t value6;
  char text[8];       ///< at most 7 characters
};

struct dimension2_header {
  int32_t value1;
  int32_t value2;
  int32_t value3;
  dimension2_style* style1;   ///< owned; NULL when absent
  dimension2_style* style2;   ///< owned; NULL when absent (then no values4 and values5)
  int32_t value4;
  int32_t value5;
  int32_t value6;
  double real;
};

struct dimension2_tail_a {
  int32_t value1;
  double reals[3];
  int32_t value2;
  int32_t value3;
  int32_t value4;
  int32_t value5;
  double real;
  int32_t count;
  int32_t* values;    ///< owned; NULL when the count is 0 or below
};

struct dimension2_tail_b {
  int32_t value1;
  int32_t value2;
  double real1;
  int32_t value3;
  int32_t value4;
  double real2;
  int32_t value5;
};

struct dimension2_entry {
  int32_t value1;
  int_list* list;               ///< owned; NULL when absent
  int32_t value2;
  double reals[8];
  int32_t value3;
  int32_t value4;
  char text[16];                ///< at most 15 characters
  int32_t value5;
  double real;
  dimension2_tail_a* tail_a;    ///< owned; NULL when absent
  dimension2_tail_b* tail_b;    ///< owned; NULL when absent
};

struct dimension2_item {
  int32_t value1;
  int32_t value2;
  int32_t entry_count;
  dimension2_entry** entries;   ///< owned; NULL when the count is 0 or below
  double point[3];
  char flags[6];                ///< defaults NUL, NUL, NUL, 'y', 'n', NUL
  double real1;
  double matrix[9];             ///< row after row; default all 0.0
  int32_t value3;
  int32_t value4;
  double real2;
  dimension2_tail_a* tail_a;    ///< owned; NULL when absent
  dimension2_tail_b* tail_b;    ///< owned; NULL when absent
};

/// A kind-tagged item: kind 0 uses four of `reals`, kind 1 all five, kinds 2 to 4 `ref`;
/// fields the kind does not read are 0.
struct segment_item {
  int32_t value1;
  int32_t kind;
  double reals[5];
  int32_t ref;
  char flag;
  int32_t value2;
  int32_t value3;
  int32_t value4;
  double real;
  int32_t count;
  int32_t* values;    ///< owned; NULL when the count is 0 or below
};

struct dimension2_ref_item {
  int32_t value1;
  int32_t value2;
  int32_t value3;
  int32_t value4;
  char flag;
  double reals1[3];
  int32_t value5;
  int32_t value6;
  int32_t value7;
  int32_t value8;
  int32_t value9;
  double reals2[3];
  int32_t count;
  int32_t* values;    ///< owned; NULL when the count is 0 or below
};

/// The dimension2 (type 37).
struct dimension2 {
  int32_t type;                 ///< 37
  int32_t value1;               ///< -1 after creation with code 0 or 1
  int32_t value2;               ///< -1 after creation
  dimension2_header* header;    ///< owned; NULL when absent
  int32_t value3;
  int32_t count;                ///< n, the entries of values1 to values5
  double value;                 ///< in the file from record version 8 on
  double* values1;              ///< owned; NULL when n <= 0
  double* values2;
  double* values3;
  double* values4;              ///< only with the header's style2
  double* values5;
  int32_t item_count;
  dimension2_item** items;      ///< owned; NULL when the count is 0 or below
  double real1;
  double real2;
  char flag;                    ///< default 'n'
  int32_t segment_count;
  segment_item** segments;      ///< owned; NULL when the count is 0 or below
  int32_t ref_count;
  dimension2_ref_item** refs;   ///< owned; NULL when the count is 0 or below
  int32_t int4_count;
  int4_item** int4_list;        ///< owned; NULL when the count is 0 or below
};

/// Create codes.
enum : int32_t {
  text_fill = 500,
  dimension_fill = 2700,
};

/// The first record version whose dimension2 payload carries `value`.
inline constexpr int32_t dimension2_value_version = 8;

/// Code -1: the defaults (no lists, identity matrix, codes 'l', 'b', NUL, 'n', params 4.0,
/// 1.0, 0.0, 2.5, 0.0, 1.5, 0.0); 0: every field 0. Another code: error 2 and the record
/// with its type set. Allocation failure: error 6, NULL.
text* create_text(int32_t code);
/// Code 500: the given fields, `lists` NULL and an identity `matrix` (the reader attaches
/// its own). `point`, `codes` and `params` may be NULL (zeros). `name` keeps 19 characters.
text* create_text(int32_t code, int32_t list_count, const double point[3], const char codes[4],
                      const double params[7], int32_t value, const char* name);
/// Frees the lists and the record; sets the pointer to NULL.
void free_text(text** record);
/// Reads V, then the text record.
int32_t get_text(gco_reader* reader, text** object);
/// Reads one text record and stores it through `object`: 0; on any failure "Error in
/// creation of text object\n" on the error channel, nothing stored, -1.
int32_t get_text_record(gco_reader* reader, text** object);

/// Code -1: the defaults with `count` elements (value 1.0, flag 'y', the style defaults
/// "+-", "MM", "IN", ...); 0: an empty record. A negative count: error 2, NULL. Another
/// code: error 2 and the empty record. Allocation failure: error 6, NULL.
dimension* create_dimension(int32_t code, int32_t count = 0);
/// Code 2700: the fixed fields, three real lists of n zeros, five text blocks of 4n and 10
/// NULL labels, a and b flag_vec4 items (flags 'y', 'y', 'y' and 'y', 'n', 'n'), c
/// flag_vec5 items ('y', 'y', 'y') and d int4 items, all zero. Negative counts: error 2,
/// NULL.
dimension* create_dimension(int32_t code, double value, int32_t count, int32_t a, int32_t b,
                            int32_t c, int32_t d, int32_t value1, int32_t value2,
                            const dimension_style& style, int32_t value3, double real1,
                            double real2, char flag);
void free_dimension(dimension** record);
/// Reads the dimension payload; the record is made once everything is read. A failed read
/// or allocation, or a negative count, returns non-zero and leaves no record.
int32_t get_dimension(gco_reader* reader, dimension** object);

/// Codes 0 and 1: value1 = value2 = -1; -1 and -2: value1 0, value2 -1. Code 1 adds a zero
/// header whose style1 has codes four blanks; -2 a header with real 0.5 whose style1 has
/// value1 1, codes 'l', '.', 'y', 'n' and text "MM". Another code: error 2 and the record
/// as made. Allocation failure: error 6, NULL.
dimension2* create_dimension2(int32_t code);
/// Code 0: an empty item with the flag defaults (reported as create_dimension2).
dimension2_item* create_dimension2_item(int32_t code);
/// Code 0: an empty entry with an empty list {0, NULL} (reported as create_dimension2).
dimension2_entry* create_dimension2_entry(int32_t code);
void free_dimension2(dimension2** record);
void free_dimension2_item(dimension2_item** record);
/// Reads the dimension2 payload into a record stored in the slot at once: after a later
/// failure the record stays there with what was read.
int32_t get_dimension2(gco_reader* reader, dimension2** object);

/// The embedded readers: each fills the record it is given (0, or -1 at the first failed
/// read or allocation; what was allocated stays in the record for its free routine).
int32_t get_dimension2_header(gco_reader* reader, dimension2_header* header);
int32_t get_dimension2_style(gco_reader* reader, dimension2_style* style);
int32_t get_dimension2_item(gco_reader* reader, dimension2_item* item);
int32_t get_dimension2_entry(gco_reader* reader, dimension2_entry* entry);
int32_t get_dimension2_tail_a(gco_reader* reader, dimension2_tail_a* tail);
int32_t get_dimension2_tail_b(gco_reader* reader, dimension2_tail_b* tail);
int32_t get_dimension2_ref_item(gco_reader* reader, dimension2_ref_item* item);
int32_t get_segment_item(gco_reader* reader, segment_item* item);

/// The field schemas of the embedded records that are plain runs of values (their
/// readers above read by them; the writer writes by them).
extern const gco_schema dimension_style_schema;
extern const gco_schema flag_vec4_item_schema;
extern const gco_schema flag_vec5_item_schema;
extern const gco_schema int4_item_schema;
extern const gco_schema dimension2_style_schema;
extern const gco_schema dimension2_tail_a_schema;
extern const gco_schema dimension2_tail_b_schema;
extern const gco_schema dimension2_ref_item_schema;

/// Frees a list of `count` segment items (each with its values) and the array; sets the
/// pointer to NULL.
void free_segment_items(segment_item*** items, int32_t count);
