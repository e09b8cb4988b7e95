#pragma once
// 3D views and materials: the 3d view (type 46), a name, three points, settings and four
// limits that later record versions carry; the material (type 48) with its typed
// `material_parameter` records; and `dump_material`, the listing of a material on the
// info channel after it is read.
//
// A 3d view owns only its name and is freed by `free_expression`, as the expression is.
#include <cstdint>

struct gco_reader;

struct view_3d {
  int32_t type;         ///< 46
  char* name;           ///< owned; default empty
  double point1[3];     ///< default 0, 0, 0
  double point2[3];     ///< default 1, 0, 0
  double point3[3];     ///< default 0, 1, 0
  int32_t value1;       ///< default 1
  double real1;         ///< default 1.0
  int32_t value2;
  double real2;
  double real3;
  int32_t value3;
  double real4;         ///< default 1000.0
  double limits[4];     ///< -1000.0 four times after creation
};

/// One item of a material parameter, of the kind its format names.
union material_item {
  char char_value;      ///< 'c'
  int16_t short_value;  ///< 's'
  int32_t int_value;    ///< 'i'
  float float_value;    ///< 'f'
  double double_value;  ///< 'd'
  char* text_value;     ///< 't', owned
};

/// A parameter's items. The formats 'c', 's', 'i', 'f', 'd' and 't' carry their items in
/// the file and keep them in `item`. Any other format has `numitems` items that the file
/// does not carry: they are not stored (`item` stays NULL whatever `numitems` says) and
/// their values are 0 (`material_item_at`).
struct material_parameter {
  char unknown;         ///< default 'u'
  int32_t type;
  char* ctype;          ///< owned; default empty
  char format;          ///< 'c', 's', 'i', 'f', 'd' or 't'; default 'c'
  int16_t numitems;
  material_item* item;  ///< owned; `numitems` items of a stored format; else NULL
};

/// True for the formats whose items the file carries and the parameter stores.
bool material_format_has_items(char format);

/// Item `k` of `p`: the stored value, or a zero item for an item that is not stored (a
/// format without items in the file, or `k` outside 0 to `numitems` - 1).
material_item material_item_at(const material_parameter& p, int32_t k);

struct material {
  int32_t object_type;                  ///< 48
  char* name;                           ///< owned; default empty
  char* family;                         ///< owned; default empty
  int16_t type;                         ///< the material type
  int32_t num_analysis_parameters;
  material_parameter** analysis;        ///< owned; NULL when the count is 0 or below
  int32_t num_render_parameters;
  material_parameter** render;          ///< owned; NULL when the count is 0 or below
};

enum : int32_t {
  view_3d_defaults = 3401,      ///< name and points; the defaults elsewhere
  view_3d_compact = 3402,       ///< the compact settings (`view_3d_settings::compact`)
  view_3d_fill = 3403,          ///< every field
  material_copy = 3501,         ///< the parameters are copied
  material_take = 3502,         ///< the material takes the parameter records over
  material_parameter_fill = 3601,
  material_parameter_copy = 3602,
};

/// The settings after the points of `create_view_3d`, in payload order. For code 3402
/// only some of the reals are taken: `real1` when `value1` is 0, `real2` and `real3` when
/// `value2` is 1, `real4` when `value3` is 1 (the others are 0.0).
struct view_3d_settings {
  int32_t value1 = 1;
  double real1 = 1.0;
  int32_t value2 = 0;
  double real2 = 0.0;
  double real3 = 0.0;
  int32_t value3 = 0;
  double real4 = 1000.0;
  double limits[4] = {-1000.0, -1000.0, -1000.0, -1000.0};
};

/// Codes 0 and -1: the defaults with an empty name. Another code: error 2 and the record
/// as made. Allocation failure: error 6, NULL.
view_3d* create_view_3d(int32_t code);
/// Codes 3401 to 3403: the name and the points copied (a NULL point keeps its default),
/// then the settings by code.
view_3d* create_view_3d(int32_t code, const char* name, const double point1[3], const double point2[3],
                        const double point3[3], const view_3d_settings& settings = {});
/// Frees the name and the record.
void free_expression(view_3d** record);
/// Reads the payload (the limits from record version 4 on; below, -1000, 1000, -1000,
/// 1000). A failed read returns -1 with no message.
int32_t get_view_3d(gco_reader* reader, view_3d** object);

material* create_material(int32_t code);
/// Codes 3501 (each parameter copied) and 3502 (the records themselves are taken over and
/// belong to the material from then on).
material* create_material(int32_t code, const char* name, const char* family, int32_t type,
                          int32_t num_analysis_parameters, material_parameter* const* analysis,
                          int32_t num_render_parameters, material_parameter* const* render);
void free_material(material** record);
/// Reads the payload; the parameter counts and each parameter's item count must be in 0
/// to 32767. A failed read makes no record (the parameters read are freed).
int32_t get_material(gco_reader* reader, material** object);

material_parameter* create_material_parameter(int32_t code);
/// Code 3601: the fields and `numitems` values at the width of `format` (char, int16,
/// int32, float, double or const char*) from `values` (NULL: zero values); a format
/// without items in the file keeps the count and stores no values.
material_parameter* create_material_parameter(int32_t code, char unknown, int32_t type, const char* ctype,
                                              char format, int16_t numitems, const void* values);
/// Code 3602: a deep copy of `source`.
material_parameter* create_material_parameter(int32_t code, const material_parameter* source);
void free_material_parameter(material_parameter** record);
/// Reads one parameter into a new record stored through `object`.
int32_t get_material_parameter(gco_reader* reader, material_parameter** object);

/// Lists the material on the info channel, one line per field; returns 0.
int32_t dump_material(const material* record);
