#pragma once
// Points and curves of a GCO model: the point (type 1), the conic (type 2), the string
// (type 3, a list of polyline segments) and the pcurve (type 6, a B-spline curve), with
// their payload readers and their create, copy, modify and free routines.
//
// Create routines take a code first (compared as a 16-bit number): 0 an empty record, -1
// the record's defaults, the record's own codes fill it from the further arguments,
// which are copied. A code that the overload does not take reports error 2 and gives the
// record as far as it was filled (`create_conic`: NULL). Allocation failure reports
// error 6 and gives NULL. The free routines are guarded: given no record they report
// error 1 with their name and do nothing else.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct gco_reader;

// ---------------------------------------------------------------------------------------
// Point

struct point {
  int32_t type;   ///< 1
  double x, y, z;
};

enum : int32_t {
  point_from_values = 100,  ///< x, y, z
  point_from_array = 101,   ///< a pointer to 3 doubles
};

/// Code 0 or -1: a point at 0, 0, 0.
point* create_point(int32_t code);
/// Code 100 (0 and -1 as above).
point* create_point(int32_t code, double x, double y, double z);
/// Code 101; a NULL array is error 7 and gives NULL.
point* create_point(int32_t code, const double xyz[3]);
/// A copy (`create_point` code 100); no record: error 1, NULL.
point* ql_copy_point(point* const* record);
void free_point(point** record);
/// Payload: version, x, y, z. 0, or -1 after "Error in creation of point object\n".
int32_t get_point(gco_reader* reader, point** object);

// ---------------------------------------------------------------------------------------
// Conic

struct conic {
  int32_t type;        ///< 2
  char form;           ///< 'a' arc, 'e' ellipse, 'h' hyperbola, 'p' parabola; 0 when empty
  double centre[3];
  double d1, d2, d3, d4, d5;  ///< arc: d2 radius, d4 and d5 start and end angle
  double matrix[9];    ///< row by row; the columns are the x, y, z axes; orthonormal
};

enum : int32_t {
  conic_arc = 200,        ///< d2, d4, d5 (d1 and d3 stay 0)
  conic_ellipse = 204,    ///< d1 to d5
  conic_hyperbola = 206,  ///< d1 to d5
  conic_parabola = 208,   ///< d1, d2, d4, d5 (d3 stays 0)
};

/// The shape values of a conic; each fill code takes the ones it names.
struct conic_shape {
  double d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0;
};

/// Code 0: form 0, values 0, identity matrix. Code -1: the unit circle (form 'a', d2 1,
/// d4 0, d5 2 pi). Another code: error 2 and NULL.
conic* create_conic(int32_t code);
/// Codes 200 to 208. Matrix values of magnitude 1e-15 or less are taken as 0, then the
/// frame is made orthonormal; when that fails the record is freed and NULL returned
/// without a report. A NULL centre or matrix is error 7 and gives NULL.
conic* create_conic(int32_t code, const double centre[3], const conic_shape& shape,
                    const double matrix[9]);
/// A copy by form; an empty conic gives an empty one; another form is error 4 and NULL.
conic* copy_conic(conic* const* record);
void free_conic(conic** record);
/// Payload: version, form (int32), centre, d1 to d5, matrix. A failed read is returned
/// without a line; a form it does not know or a conic that cannot be made gives
/// "Error in creation of conic object\n" and -1.
int32_t get_conic(gco_reader* reader, conic** object);

// ---------------------------------------------------------------------------------------
// String

/// One polyline segment: `point_count` points of 3 doubles.
struct string_segment {
  int16_t point_count;
  double* points;       ///< owned; NULL when the segment has no points
};

/// The string record (named gco_string in code to stay apart from std::string).
struct gco_string {
  int32_t type;              ///< 3
  int16_t segment_count;
  string_segment* segments;  ///< owned; NULL when there are none
};

/// List codes of `create_string`, processed in order.
enum : int32_t {
  string_points = 300,         ///< a segment of n points (3n doubles)
  string_point_array = 301,    ///< the same from an array
  string_line = 302,           ///< a segment of 2 points (6 doubles)
  string_line_array = 303,     ///< the same from an array
  string_end = 304,            ///< ends the list
};

/// One item of the list: a code and, for the segment codes, its points (300 and 301: n
/// points, 3n doubles; 302 and 303: 6 doubles, n not used).
struct string_item {
  int32_t code;
  int32_t n = 0;
  const double* points = nullptr;
};

/// Makes a string from the list: segment codes append a segment, 304 (or the list's end)
/// ends it, 0 ends it with an empty string, -1 with the default segment (0, 0, 0) to
/// (1, 1, 1). Another code is error 2 and the list goes on; a segment code with a point
/// count outside 0 to 32767 is error 2, one without its points error 7, and the list goes
/// on without that segment.
gco_string* create_string(const string_item* items, std::size_t count);
gco_string* create_string(std::initializer_list<string_item> items);
/// A copy segment by segment; an empty string gives an empty one; a negative segment
/// count gives NULL.
gco_string* copy_string(gco_string* const* record);

enum : int32_t { string_append_segment = 1 };

/// Mode 1: appends a segment of `n` points. A NULL string gives NULL; a NULL array for
/// n > 0 is error 7, a count outside 0 to 32767 error 3, and nothing changes. Another mode:
/// error 3. Returns the string.
gco_string* modify_string(gco_string** record, int32_t mode, int32_t n, const double* points);
/// Mode '=': the string is replaced by a copy of `source` when the source exists (the copy
/// is made first, so the source may be the string itself); an invalid source or a failed
/// copy is error 1. Another mode: error 3. Returns the string.
gco_string* modify_string(gco_string** record, int32_t mode, gco_string* const* source);
void free_string(gco_string** record);
/// Payload: version, segment count (must be 1), point count n and n points. A count other
/// than 1 gives "Error in string read for nsegs %d\n"; every failure then
/// "Error in creation of string object\n" and -1.
int32_t get_string(gco_reader* reader, gco_string** object);

// ---------------------------------------------------------------------------------------
// Pcurve

struct pcurve {
  int32_t type;          ///< 6
  char form;             ///< 'n' explicit knots, 's' and 'z' generated knots; 0 when empty
  int16_t degree;
  int16_t pole_count;    ///< n
  double* poles;         ///< owned; n poles of x, y, z, w
  double* knots;         ///< owned; n + degree - 1 values; NULL when there are none
  double extra[3];       ///< form 'n', kept
  int16_t range_given;   ///< form 'n': 1 when the range was given
  double range_start, range_end;
  int16_t flags[5];      ///< form 'n', kept
};

enum : int32_t {
  pcurve_uniform_s = 700,  ///< form 's'
  pcurve_uniform_z = 701,  ///< form 'z'
  pcurve_nurbs = 702,      ///< form 'n'
};

/// Code 0: an empty record. Code -1: form 'z', degree 2, the poles (0, 0, 0, 1),
/// (1, 1, 0, 1), (1, 0, 0, 1), (1, -1, 0, 1), no knots, range 0 to 0.
pcurve* create_pcurve(int32_t code);
/// Codes 700 and 701: `n` poles (4n doubles) of degree `degree`, the knots generated
/// (`make_uniform_knots`) and the range 0 to n - degree. A degree outside 0 to 32767 or a
/// count outside 1 to 32767 is error 2 and gives NULL; missing poles error 7 and NULL.
pcurve* create_pcurve(int32_t code, int32_t degree, int32_t n, const double* poles);
/// Code 702: every field. The range is the one given when `range_given` is 1, else the
/// first to the last knot (0 to 0 without knots).
pcurve* create_pcurve(int32_t code, int32_t degree, int32_t n, const double* poles,
                      const double* knots, const double extra[3], int32_t range_given,
                      const double range[2], const int16_t flags[5]);
/// A copy: forms 's' and 'z' are made again from degree and poles, form 'n' from every
/// field; an empty pcurve gives an empty one; another form is error 4 and NULL.
pcurve* copy_pcurve(pcurve* const* record);
void free_pcurve(pcurve** record);
/// Payload: version, form, degree, n, n poles; form 'n' also the knots, the 3 extra
/// values, range_given, the range and the 5 flags. Any failure:
/// "Error in creation of pcurve object\n" and -1.
int32_t get_pcurve(gco_reader* reader, pcurve** object);
