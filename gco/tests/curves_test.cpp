// Points, conics, strings, pcurves, psurfaces and generators: payload tables in both
// encodings, create codes, copies and the guarded free routines; the frame maths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gco/curves.h"
#include "gco/frame_math.h"
#include "gco/generator.h"
#include "gco/psurface.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

// Each TEST_P runs once per encoding, text and binary, and is named by encoding_param_name, so
// every payload is checked in both file forms.
class Curves : public testing::TestWithParam<gco_encoding> {};
INSTANTIATE_TEST_SUITE_P(Encodings, Curves, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

// An empty line list for cases expected to print nothing.
const std::vector<std::string> kNoLines;

// ---------------------------------------------------------------------------------------
// Frame maths

TEST(FrameMath, UnitVectorsNeverComeFromZeroOrNonFiniteVectors) {
  // ok says whether normalise_vector accepts v. The zero, tiny, NaN and infinite vectors are
  // refused, and the two small cases put the length limit between 1e-6 and 2e-5.
  struct vector_case {
    double v[3];
    bool ok;
  } cases[] = {{{3, 0, 4}, true},         {{0, 0, 0}, false},  {{1e-6, 0, 0}, false},
               {{NAN, 0, 1}, false},       {{INFINITY, 0, 0}, false}, {{2e-5, 0, 0}, true}};
  for (auto& c : cases) {
    double v[3] = {c.v[0], c.v[1], c.v[2]};
    EXPECT_EQ(normalise_vector(v), c.ok) << c.v[0];
    if (c.ok) {
      EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-15);
    }
    // Filled with 7 so that a refused cross product can be seen to leave out untouched.
    double out[3] = {7, 7, 7};
    const double z[3] = {0, 0, 1};
    // Crosses the z axis with the case's vector under tolerance 1e-9. For (3, 0, 4) the cross is
    // (0, 3, 0), which normalises to (0, 1, 0).
    bool crossed = unit_cross(z, c.v, 1e-9, out);
    if (!crossed) {
      EXPECT_EQ(out[0], 7);  // a refused vector leaves the output alone
    }
    // Neither path may produce NaN, even from NaN or infinite input.
    for (double x : out) EXPECT_FALSE(std::isnan(x));
  }
  const double a[3] = {1, 0, 0}, nearly[3] = {1, 1e-12, 0};
  double out[3];
  // a and nearly differ by 1e-12 in y, far inside the 1e-9 tolerance.
  EXPECT_FALSE(unit_cross(a, nearly, 1e-9, out));  // parallel within the tolerance
}

// Each expected list has n + p - 1 knots: p copies of 0, then 1 to n - p - 1, then p copies of n -
// p. For p 2 and n 5 that gives 0 0 1 2 3 3.
TEST(FrameMath, UniformKnotsStayInsideTheirArray) {
  struct knot_case {
    int32_t p, n;
    std::vector<double> knots;
  } cases[] = {
      {3, 4, {0, 0, 0, 1, 1, 1}},
      {2, 5, {0, 0, 1, 2, 3, 3}},
      {1, 3, {0, 1, 2}},
      {0, 1, {}},          // a single pole of degree 0: no knot at all
      {0, 3, {1, 2}},      // degree 0: the knots 1 to n - 1
      {3, 2, {0, 0, -1, -1}},  // more degree than poles: the last run wins
  };
  for (const knot_case& c : cases) {
    // One guard of 99 on each side. make_uniform_knots writes from the second slot, so a changed
    // guard means a write outside the knots.
    std::vector<double> knots(c.knots.size() + 2, 99.0);  // guards on both sides
    make_uniform_knots(c.p, c.n, knots.data() + 1);
    EXPECT_EQ(knots.front(), 99.0);
    EXPECT_EQ(knots.back(), 99.0) << c.p << " " << c.n;
    EXPECT_EQ(std::vector<double>(knots.begin() + 1, knots.end() - 1), c.knots) << c.p << " " << c.n;
  }
}

// ---------------------------------------------------------------------------------------
// Point

TEST_P(Curves, PointPayloads) {
  // read_payload writes the lambda's values with a writer for the given encoding, reads them back
  // with get_point, and returns the status, the record and the printed lines.
  auto good = read_payload<point>(GetParam(), [](gco_value_writer& w) {
    w.put_int(1);
    put_doubles(w, {1.5, -2, 3e10});
  }, get_point);
  ASSERT_EQ(good.status, 0);
  EXPECT_EQ(good.record->type, 1);
  EXPECT_EQ(good.record->z, 3e10);
  free_point(&good.record);
  // Only one double follows the leading int, so the read runs out before z. get_point must fail
  // with -1, a null record and one error line.
  auto cut = read_payload<point>(GetParam(), [](gco_value_writer& w) { put_ints(w, {1}); w.put_double(1); }, get_point);
  EXPECT_EQ(cut.status, -1);
  EXPECT_EQ(cut.record, nullptr);
  EXPECT_EQ(cut.lines, std::vector<std::string>{"Error in creation of point object"});
}

// An unknown code still gives a point of type 1 after error 2, unlike a null array, which gives
// NULL after error 7.
TEST(Point, CreateCodesCopyAndFree) {
  point* p = nullptr;
  EXPECT_EQ(stdout_of([&] { p = create_point(7); }), gco_err(2, "create_point"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, 1);
  free_point(&p);
  const double xyz[3] = {1, 2, 3};
  // point_from_array and point_from_values both build (1, 2, 3), and the copy must match.
  p = create_point(point_from_array, xyz);
  point* q = create_point(point_from_values, 1, 2, 3);
  point* copy = ql_copy_point(&p);
  EXPECT_TRUE(p->x == q->x && p->y == q->y && p->z == q->z);
  EXPECT_TRUE(copy->x == 1 && copy->y == 2 && copy->z == 3);
  EXPECT_EQ(stdout_of([&] { EXPECT_EQ(create_point(point_from_array, nullptr), nullptr); }),
            gco_err(7, "create_point"));
  // The defaults put the point at the origin.
  point* defaults = create_point(-1);
  EXPECT_TRUE(defaults->x == 0 && defaults->y == 0 && defaults->z == 0);
  for (point** r : {&p, &q, &copy, &defaults}) free_point(r);
  // Once the loop has freed p, freeing or copying it again must print error 1; the other record
  // tests end the same way.
  EXPECT_EQ(stdout_of([&] { free_point(&p); }), gco_err(1, "free_point"));
  EXPECT_EQ(stdout_of([&] { EXPECT_EQ(ql_copy_point(&p), nullptr); }), gco_err(1, "ql_copy_point"));
}

// ---------------------------------------------------------------------------------------
// Conic

void put_conic(gco_value_writer& w, int32_t form, std::initializer_list<double> d,
               std::initializer_list<double> matrix) {
  // Layout: leading int 1, the form, the centre (1, 2, 3), the five d values and the nine matrix
  // elements.
  w.put_int(1);
  w.put_int(form);
  put_doubles(w, {1, 2, 3});
  put_doubles(w, d);
  put_doubles(w, matrix);
}

TEST_P(Curves, ConicPayloads) {
  // d1, d3 and m1 are what the record must hold after reading d values 10, 20, 30, 0.5, 1.5 and
  // the given matrix. An arc reads d1 and d3 as 0, a parabola reads d3 as 0, and a matrix element
  // of 1e-16 is read as 0. A zero z axis, the parallel-axes matrix and an unknown form all fail
  // with -1.
  struct conic_case {
    const char* name;
    int32_t form;
    std::initializer_list<double> matrix;
    int32_t status;
    std::vector<std::string> lines;
    double d1, d3, m1;  // expected d1, d3 and matrix element 1
  } cases[] = {
      {"arc ignores d1 and d3", 'a', {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, {}, 0, 0, 0},
      {"ellipse keeps all five", 'e', {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, {}, 10, 30, 0},
      {"parabola has no d3", 'p', {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, {}, 10, 0, 0},
      {"tiny element taken as 0", 'h', {1, 1e-16, 0, 0, 1, 0, 0, 0, 1}, 0, {}, 10, 30, 0},
      {"zero z axis", 'a', {1, 0, 0, 0, 1, 0, 0, 0, 0}, -1, {"Error in creation of conic object"}, 0, 0, 0},
      {"parallel axes", 'e', {1, 0, 1, 0, 1, 0, 0, 0, 0}, -1, {"Error in creation of conic object"}, 0, 0, 0},
      {"unknown form", 'x', {1, 0, 0, 0, 1, 0, 0, 0, 1}, -1, {"Error in creation of conic object"}, 0, 0, 0},
  };
  for (const conic_case& c : cases) {
    auto r = read_payload<conic>(GetParam(), [&](gco_value_writer& w) {
      put_conic(w, c.form, {10, 20, 30, 0.5, 1.5}, c.matrix);
    }, get_conic);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.lines, c.lines) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(r.record, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(r.record, nullptr) << c.name;
    EXPECT_EQ(r.record->form, c.form);
    EXPECT_EQ(r.record->d1, c.d1) << c.name;
    EXPECT_EQ(r.record->d2, 20);
    EXPECT_EQ(r.record->d3, c.d3) << c.name;
    EXPECT_EQ(r.record->d5, 1.5);
    EXPECT_EQ(r.record->matrix[1], c.m1) << c.name;
    EXPECT_EQ(r.record->centre[2], 3);
    free_conic(&r.record);
  }
  // The payload stops after the form, so the read fails before the centre.
  auto cut = read_payload<conic>(GetParam(), [](gco_value_writer& w) { put_ints(w, {1, 'a'}); }, get_conic);
  EXPECT_EQ(cut.status, -1);
  EXPECT_EQ(cut.lines, kNoLines);  // a failed read has no line of its own
}

TEST(Conic, SmallElementsAreKeptAndTheFrameMadeOrthonormal) {
  const double centre[3] = {0, 0, 0};
  // The columns have lengths 2, 1 and about 3, so each is scaled to unit length and element 0
  // becomes exactly 1.
  const double m[9] = {2, 0, 2e-15, 0, 1, 0, 0, 0, 3};
  conic* c = create_conic(conic_ellipse, centre, {1, 2, 3, 4, 5}, m);
  ASSERT_NE(c, nullptr);
  for (int col = 0; col < 3; ++col) {
    double length = 0;
    for (int row = 0; row < 3; ++row) length += c->matrix[3 * row + col] * c->matrix[3 * row + col];
    EXPECT_NEAR(length, 1.0, 1e-15);
  }
  EXPECT_EQ(c->matrix[0], 1.0);
  EXPECT_NE(c->matrix[2], 0.0);  // 2e-15 was kept, then the frame repaired
  // The copy must keep the repaired frame to within 1e-15, and keep the d values.
  conic* copy = copy_conic(&c);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(copy->matrix[k], c->matrix[k], 1e-15);
  EXPECT_EQ(copy->d3, 3);
  free_conic(&c);
  free_conic(&copy);
}

TEST(Conic, CreateCodes) {
  // The defaults are form 'a' with d2 1, d5 equal to 2π and matrix element 8 equal to 1.
  conic* circle = create_conic(-1);
  EXPECT_EQ(circle->form, 'a');
  EXPECT_EQ(circle->d2, 1.0);
  EXPECT_EQ(circle->d5, 6.283185307179586);
  EXPECT_EQ(circle->matrix[8], 1.0);
  // The empty record has form 0 but still has matrix element 4 set to 1, and it can be copied.
  conic* empty = create_conic(0);
  EXPECT_EQ(empty->form, 0);
  EXPECT_EQ(empty->matrix[4], 1.0);
  conic* empty_copy = copy_conic(&empty);
  EXPECT_EQ(empty_copy->form, 0);
  // An unknown code gives NULL for conics, matching the create_codes table.
  EXPECT_EQ(stdout_of([] { EXPECT_EQ(create_conic(201), nullptr); }), gco_err(2, "create_conic"));
  // With a form copy_conic does not know, the copy prints error 4 and gives NULL.
  empty->form = 'q';
  EXPECT_EQ(stdout_of([&] { EXPECT_EQ(copy_conic(&empty), nullptr); }), gco_err(4, "copy_conic"));
  for (conic** c : {&circle, &empty, &empty_copy}) free_conic(c);
  EXPECT_EQ(stdout_of([&] { free_conic(&circle); }), gco_err(1, "free_conic"));
}

// ---------------------------------------------------------------------------------------
// String

TEST_P(Curves, StringPayloads) {
  // Payload: leading int 1, the segment and point counts, then six doubles. A second segment fails
  // with its own message before the generic one. A negative count, or one larger than the file
  // holds, also fails.
  struct string_case {
    const char* name;
    int32_t segments, points;
    int32_t status;
    std::vector<std::string> lines;
  } cases[] = {
      {"two points", 1, 2, 0, {}},
      {"no points", 1, 0, 0, {}},
      {"two segments", 2, 2, -1, {"Error in string read for nsegs 2", "Error in creation of string object"}},
      {"negative point count", 1, -1, -1, {"Error in creation of string object"}},
      {"point count beyond the file", 1, 30000, -1, {"Error in creation of string object"}},
  };
  for (const string_case& c : cases) {
    auto r = read_payload<gco_string>(GetParam(), [&](gco_value_writer& w) {
      put_ints(w, {1, c.segments, c.points});
      put_doubles(w, {0, 0, 0, 1, 2, 3});
    }, get_string);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.lines, c.lines) << c.name;
    if (c.status != 0) continue;
    ASSERT_EQ(r.record->segment_count, 1) << c.name;
    EXPECT_EQ(r.record->segments[0].point_count, c.points);
    if (c.points == 2) {
      // Points are stored as flat x, y, z triples, so element 5 is the second point's z.
      EXPECT_EQ(r.record->segments[0].points[5], 3);
    }
    free_string(&r.record);
  }
}

// The unknown code 999 prints error 2, and the null point array prints error 7. Neither entry
// becomes a segment, so only the line and the three points do, and the entry after string_end is
// never reached.
TEST(String, ListCodesCopyAndModify) {
  const double line[6] = {0, 0, 0, 1, 0, 0};
  const double three[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  gco_string* s = nullptr;
  std::string out = stdout_of([&] {
    s = create_string({{string_line_array, 0, line}, {999}, {string_points, 3, three},
                       {string_points, 2, nullptr}, {string_end}, {string_line, 0, line}});
  });
  EXPECT_EQ(out, gco_err(2, "create_string") + gco_err(7, "create_string"));
  ASSERT_EQ(s->segment_count, 2);  // the list ended at 304
  EXPECT_EQ(s->segments[1].point_count, 3);
  gco_string* copy = copy_string(&s);
  ASSERT_EQ(copy->segment_count, 2);
  EXPECT_EQ(copy->segments[1].points[8], 2);
  // Appending adds a third segment. A null array prints error 7, and the unknown modify code 5
  // prints error 3.
  modify_string(&copy, string_append_segment, 2, line);
  EXPECT_EQ(copy->segment_count, 3);
  EXPECT_EQ(stdout_of([&] { modify_string(&copy, string_append_segment, 2, nullptr); }),
            gco_err(7, "modify_string"));
  EXPECT_EQ(stdout_of([&] { modify_string(&copy, 5, 2, line); }), gco_err(3, "modify_string"));
  modify_string(&copy, '=', &copy);  // into itself: copied first
  EXPECT_EQ(copy->segment_count, 3);
  // '=' replaces copy with the contents of s, which brings it back to two segments.
  modify_string(&copy, '=', &s);
  EXPECT_EQ(copy->segment_count, 2);
  gco_string* defaults = create_string({{-1}});
  ASSERT_EQ(defaults->segment_count, 1);
  EXPECT_EQ(defaults->segments[0].points[5], 1.0);
  // A 0 entry after a line leaves a string with no segments, and copying it gives an empty string
  // too.
  gco_string* empty = create_string({{string_line_array, 0, line}, {0}});
  EXPECT_EQ(empty->segment_count, 0);
  gco_string* empty_copy = copy_string(&empty);
  EXPECT_EQ(empty_copy->segment_count, 0);
  gco_string* none = nullptr;
  // Modifying a null string returns NULL.
  EXPECT_EQ(modify_string(&none, string_append_segment, 2, line), nullptr);
  for (gco_string** r : {&s, &copy, &defaults, &empty, &empty_copy}) free_string(r);
  EXPECT_EQ(stdout_of([&] { free_string(&s); }), gco_err(1, "free_string"));
}

// ---------------------------------------------------------------------------------------
// Pcurve

void put_poles(gco_value_writer& w, int n) {
  // Pole k is (k, k², 0.5, 1), four doubles each, so pole k starts at index 4k.
  for (int k = 0; k < n; ++k) put_doubles(w, {double(k), double(k * k), 0.5, 1});
}

TEST_P(Curves, PcurvePayloads) {
  // For 's', the knots match make_uniform_knots; the range for 's' and 'z' runs from 0 to n -
  // degree, for example 0 to 3 for degree 2 and 5 poles. For 'n', n + degree - 1 knots are read,
  // and the range is the first and last knot unless range_given is 1, in which case the file's -7
  // to 7 is used.
  struct pcurve_case {
    const char* name;
    int32_t form, degree, n;
    int32_t range_given;
    int32_t status;
    std::vector<double> knots;
    double range_start, range_end;
  } cases[] = {
      {"s: generated knots", 's', 2, 5, 0, 0, {0, 0, 1, 2, 3, 3}, 0, 3},
      {"z: degree 0, one pole", 'z', 0, 1, 0, 0, {}, 0, 1},
      {"n: range from the knots", 'n', 2, 3, 0, 0, {0.5, 1, 4, 8}, 0.5, 8},
      {"n: range given", 'n', 2, 3, 1, 0, {0.5, 1, 4, 8}, -7, 7},
      {"n: degree 0, one pole", 'n', 0, 1, 0, 0, {}, 0, 0},
      {"no poles", 's', 2, 0, 0, -1, {}, 0, 0},
      {"negative degree", 's', -1, 3, 0, -1, {}, 0, 0},
      {"unknown form", 'q', 2, 3, 0, -1, {}, 0, 0},
      {"more poles than the file holds", 's', 2, 32000, 0, -1, {}, 0, 0},
  };
  for (const pcurve_case& c : cases) {
    auto r = read_payload<pcurve>(GetParam(), [&](gco_value_writer& w) {
      put_ints(w, {1, c.form, c.degree, c.n});
      // n poles are written only when n is 1 to 99, otherwise just one, so a count of 0 or of
      // 32000 meets a short payload.
      put_poles(w, c.n > 0 && c.n < 100 ? c.n : 1);
      if (c.form == 'n') {
        for (double k : c.knots) w.put_double(k);
        // After the knots come three doubles, the range flag, the range -7 to 7 and five ints, so
        // flags[4] must read as 5.
        put_doubles(w, {9, 9, 9});
        w.put_int(c.range_given);
        put_doubles(w, {-7, 7});
        put_ints(w, {1, 2, 3, 4, 5});
      }
    }, get_pcurve);
    EXPECT_EQ(r.status, c.status) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(r.lines, std::vector<std::string>{"Error in creation of pcurve object"}) << c.name;
      continue;
    }
    ASSERT_NE(r.record, nullptr) << c.name;
    EXPECT_EQ(r.record->form, c.form);
    std::vector<double> knots;
    for (std::size_t k = 0; k < c.knots.size(); ++k) knots.push_back(r.record->knots[k]);
    EXPECT_EQ(knots, c.knots) << c.name;
    EXPECT_EQ(r.record->range_start, c.range_start) << c.name;
    EXPECT_EQ(r.record->range_end, c.range_end) << c.name;
    EXPECT_EQ(r.record->poles[4 * (c.n - 1)], c.n - 1);
    if (c.form == 'n') {
      EXPECT_EQ(r.record->flags[4], 5);
    }
    pcurve* copy = copy_pcurve(&r.record);
    std::string why;
    // gco_records_equal compares the copy with the original as type 6 records, and why receives
    // the reason when they differ.
    EXPECT_TRUE(gco_records_equal(6, r.record, copy, &why)) << c.name << ": " << why;
    free_pcurve(&copy);
    free_pcurve(&r.record);
  }
}

TEST(Pcurve, CreateCodes) {
  pcurve* d = create_pcurve(-1);
  EXPECT_EQ(d->form, 'z');
  EXPECT_EQ(d->degree, 2);
  ASSERT_EQ(d->pole_count, 4);
  // Index 13 is pole 3's y, at four doubles per pole.
  EXPECT_EQ(d->poles[13], -1);
  EXPECT_EQ(d->knots, nullptr);
  pcurve* empty = create_pcurve(0);
  EXPECT_EQ(empty->form, 0);
  pcurve* empty_copy = copy_pcurve(&empty);
  EXPECT_EQ(empty_copy->poles, nullptr);
  pcurve* unknown = nullptr;
  // An unknown pcurve code prints error 2 yet still returns a record of type 6.
  EXPECT_EQ(stdout_of([&] { unknown = create_pcurve(703); }), gco_err(2, "create_pcurve"));
  EXPECT_EQ(unknown->type, 6);
  EXPECT_EQ(stdout_of([] { EXPECT_EQ(create_pcurve(pcurve_uniform_s, 2, 3, nullptr), nullptr); }),
            gco_err(7, "create_pcurve"));
  // A pole count of 0 prints error 2 and gives NULL, even though poles are supplied.
  EXPECT_EQ(stdout_of([&] { EXPECT_EQ(create_pcurve(pcurve_uniform_s, 2, 0, d->poles), nullptr); }),
            gco_err(2, "create_pcurve"));
  for (pcurve** c : {&d, &empty, &empty_copy, &unknown}) free_pcurve(c);
  EXPECT_EQ(stdout_of([&] { free_pcurve(&d); }), gco_err(1, "free_pcurve"));
}

// ---------------------------------------------------------------------------------------
// Psurface

TEST_P(Curves, PsurfacePayloads) {
  // The payload's 2 and 1 are the u and v degrees, since the knot counts written for 'n' are
  // u_count + 2 - 1 and v_count + 1 - 1. 'z' keeps no knots; no rows or an unknown form fail.
  struct psurface_case {
    const char* name;
    int32_t form, u_count, v_count;
    int32_t status;
  } cases[] = {
      {"z keeps no knots", 'z', 3, 2, 0},
      {"n with knots", 'n', 3, 2, 0},
      {"no rows", 's', 3, 0, -1},
      {"unknown form", 'w', 3, 2, -1},
  };
  for (const psurface_case& c : cases) {
    auto r = read_payload<psurface>(GetParam(), [&](gco_value_writer& w) {
      put_ints(w, {1, c.form, 2, 1, c.u_count, c.v_count});
      w.put_double(0.25);
      put_poles(w, c.u_count * c.v_count);
      if (c.form == 'n') {
        put_doubles(w, {0, 0, 1, 1});  // u: 3 + 2 - 1
        put_doubles(w, {0, 1});        // v: 2 + 1 - 1
        put_doubles(w, {7, 8, 9});
        put_ints(w, {1, 2, 3, 4, 5, 6, 7});
      }
    }, get_psurface);
    EXPECT_EQ(r.status, c.status) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(r.lines, std::vector<std::string>{"Error in creation of psurface object"}) << c.name;
      continue;
    }
    ASSERT_NE(r.record, nullptr);
    // One block of poles (k, k * k, 0.5, 1) row by row: row 1 follows row 0's three poles.
    EXPECT_EQ(r.record->pole_rows[1], r.record->pole_rows[0] + 3 * 4);
    EXPECT_EQ(r.record->pole_rows[0][2 * 4 + 1], 4.0);  // pole 2's y
    EXPECT_EQ(r.record->pole_rows[1][0], 3);  // row 1 starts at pole 3
    EXPECT_EQ(r.record->value, 0.25);
    // Knot arrays exist only for form 'n'.
    EXPECT_EQ(r.record->u_knots != nullptr, c.form == 'n') << c.name;
    if (c.form == 'n') {
      EXPECT_EQ(r.record->u_knots[3], 1);
      EXPECT_EQ(r.record->v_knots[1], 1);
      EXPECT_EQ(r.record->flags[6], 7);
    }
    psurface* copy = copy_psurface(&r.record);
    std::string why;
    EXPECT_TRUE(gco_records_equal(7, r.record, copy, &why)) << c.name << ": " << why;
    free_psurface(&copy);
    free_psurface(&r.record);
  }
}

TEST(Psurface, CreateCodes) {
  psurface* d = create_psurface(-1);
  EXPECT_EQ(d->form, 'z');
  EXPECT_EQ(d->u_degree, 3);
  EXPECT_EQ(d->v_degree, 1);
  ASSERT_EQ(d->v_count, 2);
  EXPECT_EQ(d->pole_rows[1][2], 1.0);  // row 1 at z = 1
  // Index 13 is pole 3's y in row 1, at four doubles per pole.
  EXPECT_EQ(d->pole_rows[1][13], -1.0);
  EXPECT_EQ(d->u_knots, nullptr);
  psurface* unknown = nullptr;
  // Unknown code 803 prints error 2 but still returns a record, which is freed with the rest.
  EXPECT_EQ(stdout_of([&] { unknown = create_psurface(803); }), gco_err(2, "create_psurface"));
  psurface* empty = create_psurface(0);
  psurface* empty_copy = copy_psurface(&empty);
  EXPECT_EQ(empty_copy->pole_rows, nullptr);
  for (psurface** s : {&d, &unknown, &empty, &empty_copy}) free_psurface(s);
  EXPECT_EQ(stdout_of([&] { free_psurface(&d); }), gco_err(1, "free_psurface"));
}

// ---------------------------------------------------------------------------------------
// Generator

TEST_P(Curves, GeneratorPayloads) {
  // The generator payload is the leading int and the kind, followed by a complete psurface payload
  // of form 'z' with 2 by 2 poles.
  auto r = read_payload<generator>(GetParam(), [](gco_value_writer& w) {
    put_ints(w, {1, generator_psurface});
    put_ints(w, {1, 'z', 1, 1, 2, 2});
    w.put_double(0);
    put_poles(w, 4);
  }, get_generator);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.record->kind, generator_psurface);
  EXPECT_EQ(static_cast<psurface*>(r.record->object)->u_count, 2);
  free_generator(&r.record);  // frees the psurface too (the sanitizers check)
  // Kind 4 makes get_generator fail with -1 and one line.
  auto bad = read_payload<generator>(GetParam(), [](gco_value_writer& w) { put_ints(w, {1, 4, 1}); }, get_generator);
  EXPECT_EQ(bad.status, -1);
  EXPECT_EQ(bad.lines, std::vector<std::string>{"Error in creation of generator object"});
  // Kind 1 leads to a point read that runs out of data, so the point error prints first and the
  // generator's follows.
  auto inner = read_payload<generator>(GetParam(), [](gco_value_writer& w) { put_ints(w, {1, 1, 1}); }, get_generator);
  EXPECT_EQ(inner.lines, std::vector<std::string>({"Error in creation of point object",
                                                   "Error in creation of generator object"}));
}

TEST(Generator, CreateCodes) {
  generator* d = create_generator(-1);
  EXPECT_EQ(d->kind, generator_point);
  EXPECT_NE(d->object, nullptr);
  // Copying with kind 4 prints error 2 and gives NULL.
  EXPECT_EQ(stdout_of([&] { EXPECT_EQ(create_generator(generator_copy, 4, &d->object), nullptr); }),
            gco_err(2, "create_generator"));
  EXPECT_EQ(stdout_of([] { EXPECT_EQ(create_generator(1201), nullptr); }), gco_err(2, "create_generator"));
  generator* copy = create_generator(generator_copy, d->kind, &d->object);
  // The copy holds its own object, not the default's pointer.
  EXPECT_NE(copy->object, d->object);
  void* none = nullptr;
  generator* empty = nullptr;
  // Copying a null conic prints error 1 from copy_conic and then from create_generator. A
  // generator with a null object is still returned and must be freed.
  std::string out = stdout_of([&] { empty = create_generator(generator_copy, generator_conic, &none); });
  EXPECT_EQ(out, gco_err(1, "copy_conic") + gco_err(1, "create_generator"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->object, nullptr);
  for (generator** g : {&d, &copy, &empty}) free_generator(g);
  EXPECT_EQ(stdout_of([&] { free_generator(&d); }), gco_err(1, "free_generator"));
}

}  // namespace
