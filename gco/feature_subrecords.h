#pragma once
// The sub-records shared by the feature primitives (feature_primitives.h): the feature
// info that leads every primitive, the contour definition with its contour solids and
// contour domains, and the fillet edge with its fillet points. None of their values is
// interpreted; they are read, held and freed.
//
// Each is a field-schema record (record_schema.h). Create routines take the feature code
// 2600 and copy everything they are given (the caller keeps its own arguments); codes 0
// and -1 give an empty record (counts 0, pointers NULL); another code reports error 2 and
// gives the empty record. A NULL array for a positive count, or a NULL vector, is error 7
// and NULL; memory that cannot be had is error 6 and NULL. Free routines take the address
// of the pointer, free everything the record owns, set the pointer to NULL and do nothing
// for NULL. Readers read the payload (no record version), print their message through
// msg_error and return -1 when no record is made.
//
// Counts read from the file are kept as read; a count of 0 or below gives no items.
#include <cstdint>

#include "gco/record_schema.h"

struct gco_reader;

/// The create code of every feature record.
inline constexpr int32_t feature_fill = 2600;

/// Leads every primitive except the plane.
struct feature_info {
  int32_t value;
  int32_t list_count;
  int32_t* list;          ///< owned; NULL when the count is 0 or less
  int32_t pair_count;     ///< also the entry count of a thickness record
  int32_t* pair_first;    ///< owned; NULL when the count is 0 or less
  int32_t* pair_second;   ///< owned; NULL when the count is 0 or less
  double vector1[3];
  double vector2[3];
  double vector3[3];
  int32_t list2_count;
  int32_t* list2;
  int32_t list3_count;
  int32_t* list3;
};

/// Contour domain: `count` ints, reals and texts.
struct cont_dom {
  int32_t count;
  int32_t* ints;          ///< owned; NULL when the count is 0 or less
  double* reals;
  char** texts;           ///< owned texts
};

/// Contour solid.
struct cont_sol {
  int32_t domain_count;
  cont_dom** domains;     ///< owned records; NULL when the count is 0 or less
  int32_t value;
};

/// Contour definition.
struct cont_def {
  int32_t solid_count;
  cont_sol** solids;      ///< owned records; NULL when the count is 0 or less
  double values[9];
};

struct fillet_point {
  double value1;
  char* text;             ///< owned
  double value2;
  int32_t number;
  double value3;
};

struct fillet_edge {
  int32_t number1;
  int32_t number2;
  int32_t number3;
  double value1;
  char* text1;            ///< owned
  double value2;
  char* text2;            ///< owned
  int32_t point_count;
  fillet_point** points;  ///< owned records; NULL when the count is 0 or less
};

extern const gco_schema feature_info_schema;
extern const gco_schema cont_dom_schema;
extern const gco_schema cont_sol_schema;
extern const gco_schema cont_def_schema;
extern const gco_schema fillet_point_schema;
extern const gco_schema fillet_edge_schema;

/// Code 2600: copies of every value and list; a NULL vector, or a NULL list whose count
/// is positive, is error 7 and NULL.
feature_info* create_feature_info(int32_t code, int32_t value = 0, int32_t list_count = 0,
                                  const int32_t* list = nullptr, int32_t pair_count = 0,
                                  const int32_t* pair_first = nullptr,
                                  const int32_t* pair_second = nullptr,
                                  const double* vector1 = nullptr, const double* vector2 = nullptr,
                                  const double* vector3 = nullptr, int32_t list2_count = 0,
                                  const int32_t* list2 = nullptr, int32_t list3_count = 0,
                                  const int32_t* list3 = nullptr);
/// Code 2600: a new cont_sol for each given one (`create_cont_sol`); NULL `values` is
/// error 7 and NULL.
cont_def* create_cont_def(int32_t code, int32_t solid_count = 0,
                          const cont_sol* const* solids = nullptr, const double* values = nullptr);
/// Code 2600: a new cont_dom for each given one (`create_cont_dom`).
cont_sol* create_cont_sol(int32_t code, int32_t domain_count = 0,
                          const cont_dom* const* domains = nullptr, int32_t value = 0);
/// Code 2600: copies of the three arrays and of each text.
cont_dom* create_cont_dom(int32_t code, int32_t count = 0, const int32_t* ints = nullptr,
                          const double* reals = nullptr, const char* const* texts = nullptr);
fillet_point* create_fillet_point(int32_t code, double value1 = 0, const char* text = nullptr,
                                  double value2 = 0, int32_t number = 0, double value3 = 0);
/// Code 2600: a new fillet point for each given one (`create_fillet_point`).
fillet_edge* create_fillet_edge(int32_t code, int32_t number1 = 0, int32_t number2 = 0,
                                int32_t number3 = 0, double value1 = 0, const char* text1 = nullptr,
                                double value2 = 0, const char* text2 = nullptr,
                                int32_t point_count = 0,
                                const fillet_point* const* points = nullptr);

void free_feature_info(feature_info** record);
void free_cont_def(cont_def** record);
void free_cont_sol(cont_sol** record);
void free_cont_dom(cont_dom** record);
void free_fillet_point(fillet_point** record);
void free_fillet_edge(fillet_edge** record);

/// Payload: value; list count and list; pair count, the firsts, then the seconds; three
/// vectors; list2 count and list2; list3 count and list3. Message "Error in creation of
/// feature info structure\n".
int32_t get_feature_info(gco_reader* reader, feature_info** object);
/// Payload: n, n cont_sol payloads, 9 values.
int32_t get_cont_def(gco_reader* reader, cont_def** object);
/// Payload: n, n cont_dom payloads, value.
int32_t get_cont_sol(gco_reader* reader, cont_sol** object);
/// Payload: n, n ints, n reals, n texts.
int32_t get_cont_dom(gco_reader* reader, cont_dom** object);
/// Payload: value1, text, value2, number, value3.
int32_t get_fillet_point(gco_reader* reader, fillet_point** object);
/// Payload: number1 to number3, value1, text1, value2, text2, n, n fillet points.
int32_t get_fillet_edge(gco_reader* reader, fillet_edge** object);
