#pragma once
// Named sheet records: the design (type 13), the drawing (type 14) with its view ids and
// two bit masks, the view (type 15) with its masks and the blocks that later record
// versions add, and the espace (type 16).
//
// A bit mask of b bits is stored as (b + 15) / 16 16-bit words, each as two bytes: the
// byte of bits 8 to 15 first, then the byte of bits 0 to 7 of the int32 the file gives.
// Mask sizes are worked out in 64 bits. The free routines are guarded: no record is
// error 1 naming the routine.
#include <cstddef>
#include <cstdint>

struct gco_reader;

struct design {
  int32_t type;       ///< 13
  char* name;         ///< owned; default "GCODESIGN"
  char flag;
  int32_t stamp1;     ///< default: the current time in seconds since 1970
  int32_t stamp2;
  double value;       ///< default 1.0
};

struct drawing {
  int32_t type;                 ///< 14
  char* name;                   ///< owned; default "GCODRAWING"
  int32_t value;
  double reals[6];              ///< defaults 1.0, 0.0, 0.0, 118.9, 84.1, 1.0
  int32_t view_count;
  int32_t* view_ids;            ///< owned; NULL when the count is 0 or below
  int32_t layer_mask_bits;      ///< 0 when there is no mask
  unsigned char* layer_mask;    ///< owned; 2 bytes per 16 bits; default 256 bits all set
  int32_t entity_mask_bits;
  unsigned char* entity_mask;
  int32_t stamp1;
  int32_t stamp2;
};

/// The values of the version-3 view block (made -1 and 0.0 by the create codes 1600 and
/// 1601).
struct view_extension {
  int32_t ints1[4];
  double real1;
  int32_t ints2[4];
  double real2;
  int32_t ints3[3];
};

struct view {
  int32_t type;                 ///< 15
  char* name;                   ///< owned; default "GCOVIEW"
  int32_t value1;
  int32_t value2;
  double reals[10];             ///< defaults 0, 0, 84.1, 118.9, -10000, 10000, 1, 1, 0, 0
  double matrix[9];             ///< row after row; default identity
  int32_t layer_mask_bits;      ///< a negative count keeps its mask (|b| bits)
  unsigned char* layer_mask;    ///< owned
  int32_t entity_mask_bits;     ///< a count of 0 or below has no mask and keeps its value
  unsigned char* entity_mask;   ///< owned
  int32_t value3;               ///< from record version 2
  double extra_reals[3];        ///< from record version 2
  view_extension* extension;    ///< owned; made by the codes 1600 to 1602
  int32_t tail_values[3];       ///< from record version 3; otherwise 0, -1, -1
};

struct espace {
  int32_t type;         ///< 16
  char* name;           ///< owned; default "GCOESPACE"
  double point1[3];     ///< default 0, 0, 0
  double point2[3];     ///< default 1, 1, 1
  double matrix[9];     ///< default identity
};

/// The values of the version-3 view block in payload order (create code 1602).
struct view_version3_block {
  view_extension extension;
  int32_t tail_values[3];
};

enum : int32_t {
  design_fill = 900,
  drawing_fill = 1000,
  view_fill = 1600,             ///< up to the masks
  view_fill_version2 = 1601,    ///< with value3 and the extra reals
  view_fill_version3 = 1602,    ///< with the version-3 block
  espace_fill = 1800,
};

/// Bytes of a mask of `bits` bits (0 for 0 or fewer bits).
std::size_t gco_mask_bytes(int64_t bits);

/// Code -1: the defaults; 0: an empty record (name NULL). Another code: error 2 and the
/// record with its type set. Allocation failure: error 6, NULL.
design* create_design(int32_t code);
/// Code 900: every field; the name is copied.
design* create_design(int32_t code, const char* name, char flag, int32_t stamp1, int32_t stamp2,
                      double value);
void free_design(design** record);
/// Reads the design payload: 0; non-zero on a failed read, -1 when no record could be made.
int32_t get_design(gco_reader* reader, design** object);

drawing* create_drawing(int32_t code);
/// Code 1000: every field; name, ids and masks (2 x ((bits + 15) / 16) bytes each) are
/// copied. A mask of 0 or fewer bits is NULL with a count of 0. A failed allocation
/// prints the line naming the part ("DEBUG Error in malloc rd->name\n", ...) on the error
/// channel, reports error 6 and gives NULL.
drawing* create_drawing(int32_t code, const char* name, int32_t value, const double reals[6],
                        int32_t view_count, const int32_t* view_ids, int32_t layer_mask_bits,
                        const unsigned char* layer_mask, int32_t entity_mask_bits,
                        const unsigned char* entity_mask, int32_t stamp1, int32_t stamp2);
void free_drawing(drawing** record);
int32_t get_drawing(gco_reader* reader, drawing** object);

view* create_view(int32_t code);
/// Codes 1600 to 1602 (see the enum); `matrix` is 9 values (NULL: identity).
view* create_view(int32_t code, const char* name, int32_t value1, int32_t value2,
                  const double reals[10], const double matrix[9], int32_t layer_mask_bits,
                  const unsigned char* layer_mask, int32_t entity_mask_bits,
                  const unsigned char* entity_mask, int32_t value3 = 0,
                  const double extra_reals[3] = nullptr,
                  const view_version3_block* block = nullptr);
void free_view(view** record);
int32_t get_view(gco_reader* reader, view** object);

espace* create_espace(int32_t code);
/// Code 1800: name copied, the two points, the 9 matrix values (NULL: identity).
espace* create_espace(int32_t code, const char* name, const double point1[3], const double point2[3],
                      const double matrix[9]);
void free_espace(espace** record);
int32_t get_espace(gco_reader* reader, espace** object);
