#pragma once
// Hatches, sketches, constraints, expressions and composite curves: the xhatch (type 38)
// with its lists, segment items and 4-real items; the cst (type 39), whose entries carry
// extra points and an extra real by their code; the constraint (type 40) with its
// geometry records; the sketch (type 41), a frame and five int32 lists; the expression
// (type 42); and the comp_crv (type 44), three parallel int32 lists.
//
// Create codes 0 and -1 give the same empty record (the sketch keeps its default frame,
// the comp_crv `real` -1.0, the xhatch `value1` -1 or 1). The free routines do nothing
// for a NULL record.
#include <cstdint>

#include "gco/text_dimensions.h"

struct gco_reader;
struct gco_schema;

struct real4_item {
  double reals[4];
};

struct xhatch {
  int32_t type;                 ///< 38 after creation; the payload's first int32 after reading
  int32_t value1;               ///< -1 after code 0, 1 after code -1
  int32_t count1;
  int32_t* list1;               ///< owned; NULL when the count is 0 or below
  int32_t segment_count;
  segment_item** segments;      ///< owned; NULL when the count is 0 or below
  int32_t count2;
  int32_t* list2;               ///< owned
  double reals[3];
  int32_t vec4_count;
  real4_item** vec4_list;       ///< owned; NULL when the count is 0 or below
};

/// One cst entry: its code gives k extra points and whether an extra real follows.
struct cst_entry {
  int16_t code;
  int16_t value;
  double point[3];
  double (*extra_points)[3];    ///< owned; k points; NULL when k is 0
  double* extra_real;           ///< owned; NULL when absent
};

struct cst {
  int32_t type;         ///< 39
  int16_t count;        ///< number of entries
  int16_t value;
  cst_entry* entries;   ///< owned; NULL when there are none
};

/// The extras of a cst entry code: `points` extra points (0 to 2) and, when `real`, one
/// extra real.
struct cst_extras {
  int32_t points;
  bool real;
};
cst_extras cst_code_extras(int32_t code);

struct sketch {
  int32_t type;         ///< 41
  double frame[9];      ///< three 3-vectors; default 0, 0, 0, 1, 0, 0, 0, 1, 0
  int32_t count1;
  int32_t* list1;       ///< owned; NULL when the count is 0 or below
  int32_t count2;
  int32_t* list2;
  int32_t count3;
  int32_t* list3a;      ///< owned; `count3` entries each
  int32_t* list3b;
  int32_t count4;
  int32_t* list4;
};

struct constraint_geometry {
  int32_t value1;
  int32_t value2;
  int32_t value3;
  int32_t value4;
  double point[3];
  double real;
};

struct constraint {
  int32_t type;                       ///< 40
  int32_t value;
  int32_t geometry_count;
  constraint_geometry** geometries;   ///< owned; NULL when the count is 0 or below
};

struct expression {
  int32_t type;         ///< 42
  int32_t value;
  char* name;           ///< owned
  double reals[3];
};

struct comp_crv {
  int32_t type;         ///< 44
  int32_t count;
  int32_t* list1;       ///< owned; `count` entries each (room for one when the count is 0)
  int32_t* list2;
  int32_t* list3;
  int32_t value;
  double real;          ///< -1.0 after codes 0 and -1
};

enum : int32_t {
  sketch_fill = 3400,
  constraint_fill = 3500,
  expression_fill = 3600,
  comp_crv_fill = 3700,
};

/// Codes 0 and -1 only; another code: error 2 and the record with its type set.
xhatch* create_xhatch(int32_t code);
void free_xhatch(xhatch** record);
/// Reads the xhatch payload into a record stored in the slot at once (it stays there with
/// what was read after a later failure). No message.
int32_t get_xhatch(gco_reader* reader, xhatch** object);

void free_cst(cst** record);
/// Builds the cst record itself; the entry count must be in 0 to 32767. On any failure the
/// partial record is freed, "Error in creation of cst object\n" goes to the error channel
/// and the slot stays NULL.
int32_t get_cst(gco_reader* reader, cst** object);

sketch* create_sketch(int32_t code);
/// Code 3400: copies the frame (required) and every list with a positive count (each then
/// required: error 7, NULL).
sketch* create_sketch(int32_t code, const double frame[9], int32_t count1, const int32_t* list1,
                      int32_t count2, const int32_t* list2, int32_t count3, const int32_t* list3a,
                      const int32_t* list3b, int32_t count4, const int32_t* list4);
void free_sketch(sketch** record);
int32_t get_sketch(gco_reader* reader, sketch** object);

constraint* create_gco_constraint(int32_t code);
/// Code 3500: deep copies of the geometries (the array is required for a positive count).
constraint* create_gco_constraint(int32_t code, int32_t value, int32_t geometry_count,
                                  const constraint_geometry* const* geometries);
constraint_geometry* create_constraint_geometry(int32_t code);
/// Code 3500: every field (the point is required).
constraint_geometry* create_constraint_geometry(int32_t code, int32_t value1, int32_t value2,
                                                int32_t value3, int32_t value4, const double point[3],
                                                double real);
void free_constraint(constraint** record);
void free_constraint_geometry(constraint_geometry** record);
int32_t get_constraint(gco_reader* reader, constraint** object);
/// Reads one geometry payload and stores a new record through `object`.
int32_t get_constraint_geometry(gco_reader* reader, constraint_geometry** object);

expression* create_expression(int32_t code);
/// Code 3600: every field; the name (required) is copied.
expression* create_expression(int32_t code, int32_t value, const char* name, double real1, double real2,
                              double real3);
void free_expression(expression** record);
int32_t get_expression(gco_reader* reader, expression** object);

comp_crv* create_comp_crv(int32_t code);
/// Code 3700: copies of the three lists; a count of 0 or below is stored as 0 with three
/// lists of room for one entry.
comp_crv* create_comp_crv(int32_t code, int32_t count, const int32_t* list1, const int32_t* list2,
                          const int32_t* list3, int32_t value, double real);
void free_comp_crv(comp_crv** record);
/// A count of 0 or below fails the read (-1, no message).
int32_t get_comp_crv(gco_reader* reader, comp_crv** object);

/// The field schemas of the plain records (the readers read by them; the writer writes
/// by them).
extern const gco_schema real4_item_schema;
extern const gco_schema constraint_geometry_schema;
