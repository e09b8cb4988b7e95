// Swept and analytic surfaces: payload tables in both encodings (frame repair and
// refusal), create codes, and the free routines on NULL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/analytic_surfaces.h"
#include "gco/swept_surfaces.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

// Each TEST_P of this suite runs twice, once per payload encoding, so every table below is checked
// in both the text and the binary form.
class Surfaces : public testing::TestWithParam<gco_encoding> {};
INSTANTIATE_TEST_SUITE_P(Encodings, Surfaces, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

using v3 = std::vector<double>;
// Copies the first three entries of a raw coordinate array so that EXPECT_EQ compares whole
// triples and prints them on failure. v must point to at least three doubles.
v3 vec(const double* v) { return {v[0], v[1], v[2]}; }

// ---------------------------------------------------------------------------------------
// Analytic solids

struct solid_case {
  // One direction case shared by two record types. ref and axis are written as given, and made
  // says whether the read must succeed. The _out vectors are the unit directions expected in the
  // record; refused cases leave them empty and never use them.
  const char* name;
  v3 ref, axis;
  bool made;
  v3 ref_out, axis_out;
};

// Writes each case as the int 1, then `leading` scalars (2.5, 3.5, ...), the origin {10, 20, 30},
// ref and axis, and reads it with `read`. With leading 2 the scalars are 2.5 and 3.5, and
// origin[2] must still come out as 30, so the origin is found after the scalars. A refused case
// must give -1, no record and exactly the one logged `line`. A made record is released here with
// `release`.
template <class T>
void check_solids(gco_encoding e, int32_t (*read)(gco_reader*, T**), void (*release)(T**),
                  int leading, const char* line, const std::vector<solid_case>& cases) {
  for (const solid_case& c : cases) {
    auto r = read_payload<T>(e, [&](gco_value_writer& w) {
      w.put_int(1);
      for (int k = 0; k < leading; ++k) w.put_double(2.5 + k);
      put_doubles(w, {10, 20, 30});
      for (double v : c.ref) w.put_double(v);
      for (double v : c.axis) w.put_double(v);
    }, read);
    // Refused cases stop here, so nothing is compared or released for them.
    if (!c.made) {
      EXPECT_EQ(r.status, -1) << c.name;
      EXPECT_EQ(r.record, nullptr) << c.name;
      EXPECT_EQ(r.lines, std::vector<std::string>{line}) << c.name;
      continue;
    }
    ASSERT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(vec(r.record->ref_direction), c.ref_out) << c.name;
    EXPECT_EQ(vec(r.record->axis), c.axis_out) << c.name;
    EXPECT_EQ(r.record->origin[2], 30);
    release(&r.record);
  }
}

// The axis wins here. Axis {0, 0, 2} is normalized to {0, 0, 1}, and ref {1, 0, 1} loses its part
// along the axis, leaving {1, 0, 0}. A reference parallel to the axis has nothing left after that,
// so the record is refused, as it is for a zero axis or a zero reference.
TEST_P(Surfaces, CylinderAndConeKeepTheirAxis) {
  const std::vector<solid_case> cases = {
      {"oblique reference", {1, 0, 1}, {0, 0, 2}, true, {1, 0, 0}, {0, 0, 1}},
      {"reference parallel to the axis", {0, 0, 3}, {0, 0, 1}, false, {}, {}},
      {"zero axis", {1, 0, 0}, {0, 0, 0}, false, {}, {}},
      {"zero reference", {0, 0, 0}, {0, 0, 1}, false, {}, {}},
  };
  // The same table drives cylinder, with one scalar before the origin, and cone, with two.
  check_solids<cylinder>(GetParam(), get_cylinder, free_cylinder, 1, "Error in creation of cylinder object", cases);
  check_solids<cone>(GetParam(), get_cone, free_cone, 2, "Error in creation of cone object", cases);
}

// The reference direction wins here instead. Ref {2, 0, 0} becomes {1, 0, 0}, and axis {1, 0, 1}
// loses its part along it, leaving {0, 0, 1}. An axis opposite to the reference counts as parallel
// and is refused.
TEST_P(Surfaces, SphereAndTorusKeepTheirReferenceDirection) {
  const std::vector<solid_case> cases = {
      {"oblique axis", {2, 0, 0}, {1, 0, 1}, true, {1, 0, 0}, {0, 0, 1}},
      {"axis parallel to the reference", {2, 0, 0}, {-1, 0, 0}, false, {}, {}},
      {"zero reference", {0, 0, 0}, {0, 0, 1}, false, {}, {}},
  };
  check_solids<sphere>(GetParam(), get_sphere, free_sphere, 1, "Error in creation of sphere object", cases);
  check_solids<torus>(GetParam(), get_torus, free_torus, 2, "Error in creation of torus object", cases);
}

// Code -1 builds a default record. An unknown code still returns a record but prints error 2.
// Named codes take the values they set as extra arguments. Each free leaves the caller's pointer
// NULL, so the second round of frees sees NULL and prints error 1 instead of releasing again.
TEST(AnalyticSolids, CreateCodesAndFree) {
  cylinder* c = create_cylinder(-1);
  EXPECT_EQ(c->radius, 1);
  EXPECT_EQ(vec(c->axis), v3({0, 0, 1}));
  cone* k = create_cone(-1);
  EXPECT_EQ(k->angle, 0.7853981633974483);
  torus* t = create_torus(-1);
  EXPECT_EQ(t->minor_radius, 0.1);
  sphere* s = nullptr;
  // Code 0 is not a sphere code, yet a typed record comes back and must still be freed.
  EXPECT_EQ(stdout_of([&] { s = create_sphere(0); }), gco_err(2, "create_sphere"));  // no code 0
  EXPECT_EQ(s->type, 33);
  const double origin[3] = {1, 2, 3};
  // cylinder_origin sets only the radius and the origin; the reference direction falls back to {1,
  // 0, 0}.
  cylinder* at = create_cylinder(cylinder_origin, 4, origin);
  EXPECT_EQ(vec(at->origin), v3({1, 2, 3}));
  EXPECT_EQ(vec(at->ref_direction), v3({1, 0, 0}));
  EXPECT_EQ(at->radius, 4);
  torus* tt = create_torus(torus_origin, 3, 1, origin);
  EXPECT_EQ(tt->major_radius, 3);
  // A NULL direction argument makes create_cone print error 7 and return NULL instead of a record.
  EXPECT_EQ(stdout_of([&] { EXPECT_EQ(create_cone(cone_frame, 1, 1, origin, nullptr, origin), nullptr); }),
            gco_err(7, "create_cone"));
  free_cylinder(&c);
  free_cylinder(&at);
  free_cone(&k);
  free_torus(&t);
  free_torus(&tt);
  free_sphere(&s);
  EXPECT_EQ(stdout_of([&] { free_cylinder(&c); }), gco_err(1, "free_cylinder"));
  EXPECT_EQ(stdout_of([&] { free_cone(&k); }), gco_err(1, "free_cone"));
  EXPECT_EQ(stdout_of([&] { free_sphere(&s); }), gco_err(1, "free_sphere"));
  EXPECT_EQ(stdout_of([&] { free_torus(&t); }), gco_err(1, "free_torus"));
}

// ---------------------------------------------------------------------------------------
// Plane

TEST_P(Surfaces, PlanePayloads) {
  // A zero x or y is filled in, and a nonzero one is only normalized. In "both usable", y {3, 4,
  // 0} has length 5 and becomes {0.6, 0.8, 0}, without being made orthogonal to x. With neither
  // usable, the pair follows the normal: {1,0,0} and {0,1,0} for a z normal, {0,1,0} and {0,0,1}
  // for an x normal. Only a zero normal is refused.
  struct plane_case {
    const char* name;
    v3 normal, x, y;
    bool made;
    v3 x_out, y_out;
  } cases[] = {
      {"y usable, x not", {0, 0, 5}, {0, 0, 0}, {0, 2, 0}, true, {1, 0, 0}, {0, 1, 0}},
      {"x usable, y not", {0, 0, 1}, {3, 0, 0}, {0, 0, 0}, true, {1, 0, 0}, {0, 1, 0}},
      {"both usable, not orthogonal", {0, 0, 1}, {2, 0, 0}, {3, 4, 0}, true, {1, 0, 0}, {0.6, 0.8, 0}},
      {"neither usable", {0, 0, 2}, {0, 0, 0}, {0, 0, 0}, true, {1, 0, 0}, {0, 1, 0}},
      {"neither usable, normal along x", {4, 0, 0}, {0, 0, 0}, {0, 0, 0}, true, {0, 1, 0}, {0, 0, 1}},
      {"all degenerate", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false, {}, {}},
  };
  for (const plane_case& c : cases) {
    std::string out;
    gco_test::payload_result<plane> r;
    // Stdout is captured around the read because a refused plane also prints error 2 from
    // create_plane, besides the logged line.
    out = stdout_of([&] {
      r = read_payload<plane>(GetParam(), [&](gco_value_writer& w) {
        w.put_int(1);
        for (double v : c.normal) w.put_double(v);
        w.put_double(-1);
        put_doubles(w, {7, 8, 9});
        for (double v : c.x) w.put_double(v);
        for (double v : c.y) w.put_double(v);
      }, get_plane);
    });
    if (!c.made) {
      EXPECT_EQ(r.status, -1);
      EXPECT_EQ(out, gco_err(2, "create_plane"));
      EXPECT_EQ(r.lines, std::vector<std::string>{"Error in creation of plane object"});
      continue;
    }
    ASSERT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(vec(r.record->x_direction), c.x_out) << c.name;
    EXPECT_EQ(vec(r.record->y_direction), c.y_out) << c.name;
    // c equals the z part of the normal as written (5 in the first case), so the normal is stored
    // without normalizing. d keeps the -1 written after it.
    EXPECT_EQ(r.record->c, c.normal[2]);  // the normal stays as given
    EXPECT_EQ(r.record->d, -1);
    free_block(&r.record);
  }
}

// The payload stops after the x direction. The plane already exists with its default y {0, 1, 0},
// so the read returns -1 with no logged line but still hands back the record, which the caller
// must free.
TEST_P(Surfaces, APlaneCutShortIsStillMadeAndTheReadFails) {
  auto r = read_payload<plane>(GetParam(), [](gco_value_writer& w) {
    w.put_int(1);
    put_doubles(w, {0, 0, 1, 0, 1, 2, 3, 1, 0, 0});  // the y direction is missing
  }, get_plane);
  EXPECT_EQ(r.status, -1);
  EXPECT_TRUE(r.lines.empty());
  ASSERT_NE(r.record, nullptr);
  EXPECT_EQ(vec(r.record->y_direction), v3({0, 1, 0}));
  free_block(&r.record);
}

// Unknown code 2501 prints error 2 but still yields a typed plane. The last free_block gets the
// pointer the first call left NULL and does nothing.
TEST(Plane, CreateCodes) {
  plane* p = create_plane(-1);
  EXPECT_EQ(p->c, 1);
  EXPECT_EQ(vec(p->y_direction), v3({0, 1, 0}));
  plane* unknown = nullptr;
  EXPECT_EQ(stdout_of([&] { unknown = create_plane(2501); }), gco_err(2, "create_plane"));
  EXPECT_EQ(unknown->type, 22);
  free_block(&p);
  free_block(&unknown);
  free_block(&p);  // nothing for NULL
}

// ---------------------------------------------------------------------------------------
// Swept surfaces

void put_line_string(gco_value_writer& w, double z) {
  put_ints(w, {1, 1, 2});
  put_doubles(w, {0, 0, 0, 1, 1, z});
}
// Writes the ints {1, 3} before a line string. The reader keeps the string as the generator's
// object, which is read back as a gco_string.
void put_line_generator(gco_value_writer& w, double z) {
  put_ints(w, {1, 3});
  put_line_string(w, z);
}

TEST_P(Surfaces, SweptPayloads) {
  // The scalars 0.5 and 2 are followed by a line generator and a second generator that holds the
  // point {5, 6, 7}. end reads back as 2.
  auto t = read_payload<tcylinder>(GetParam(), [](gco_value_writer& w) {
    w.put_int(1);
    put_doubles(w, {0.5, 2});
    put_line_generator(w, 4);
    put_ints(w, {1, 1, 1});
    put_doubles(w, {5, 6, 7});
  }, get_tcylinder);
  ASSERT_EQ(t.status, 0);
  EXPECT_EQ(t.record->end, 2);
  EXPECT_EQ(t.record->second->kind, 1);
  EXPECT_EQ(static_cast<point*>(t.record->second->object)->z, 7);
  free_tcylinder(&t.record);

  // An axis string with z 9 comes first, then the scalars 0 and 3, then the profile generator.
  auto v = read_payload<srevolution>(GetParam(), [](gco_value_writer& w) {
    w.put_int(1);
    put_line_string(w, 9);
    put_doubles(w, {0, 3});
    put_line_generator(w, 4);
  }, get_srevolution);
  ASSERT_EQ(v.status, 0);
  EXPECT_EQ(v.record->axis->segments[0].points[5], 9);
  EXPECT_EQ(v.record->end, 3);
  free_srevolution(&v.record);

  // Two ints follow the leading 1, the second becoming number2. The last of the two generators is
  // told apart by its z of 3.
  auto u = read_payload<rsurface>(GetParam(), [](gco_value_writer& w) {
    put_ints(w, {1, 11, 12});
    put_doubles(w, {1.5, 2.5});
    put_line_string(w, 1);
    put_line_generator(w, 2);
    put_line_generator(w, 3);
  }, get_rsurface);
  ASSERT_EQ(u.status, 0);
  EXPECT_EQ(u.record->number2, 12);
  EXPECT_EQ(static_cast<gco_string*>(u.record->generators[1]->object)->segments[0].points[5], 3);
  free_rsurface(&u.record);

  // A generator whose second value is 9 is refused. Both the generator and the enclosing tcylinder
  // log a line, the inner one first.
  auto bad = read_payload<tcylinder>(GetParam(), [](gco_value_writer& w) {
    w.put_int(1);
    put_doubles(w, {0.5, 2});
    put_ints(w, {1, 9});
  }, get_tcylinder);
  EXPECT_EQ(bad.status, -1);
  EXPECT_EQ(bad.lines, std::vector<std::string>({"Error in creation of generator object",
                                                 "Error in creation of tcylinder object"}));
}

// The default tcylinder has a kind-3 first generator and a kind-2 conic second one. tcylinder_fill
// builds a record from start, end and each generator's kind and object. With start 1 and end 2 it
// differs from the default only there, so after those are set to 0 and 1 the two compare equal.
TEST(Swept, CreateCodesCopyAndFree) {
  tcylinder* t = create_tcylinder(-1);
  ASSERT_NE(t->first, nullptr);
  EXPECT_EQ(t->first->kind, 3);
  EXPECT_EQ(t->second->kind, 2);
  EXPECT_EQ(static_cast<conic*>(t->second->object)->d2, 1.0);
  tcylinder* copy = create_tcylinder(tcylinder_fill, 1, 2, t->first->kind, &t->first->object,
                                     t->second->kind, &t->second->object);
  std::string why;
  EXPECT_FALSE(gco_records_equal(8, t, copy, &why));  // start and end differ
  copy->start = 0;
  copy->end = 1;
  EXPECT_TRUE(gco_records_equal(8, t, copy, &why)) << why;
  tcylinder* half = nullptr;
  // An unknown second kind with no object prints error 2, yet it returns a record that holds the
  // first generator and a NULL second one; that record is freed below with the others.
  EXPECT_EQ(stdout_of([&] { half = create_tcylinder(tcylinder_fill, 1, 2, t->first->kind, &t->first->object, 5, nullptr); }),
            gco_err(2, "create_tcylinder"));
  EXPECT_NE(half->first, nullptr);
  EXPECT_EQ(half->second, nullptr);
  // Code 0 gives an empty record with end 1 and no generators.
  tcylinder* empty = create_tcylinder(0);
  EXPECT_EQ(empty->end, 1);
  EXPECT_EQ(empty->first, nullptr);
  for (tcylinder** r : {&t, &copy, &half, &empty}) free_tcylinder(r);
  EXPECT_EQ(stdout_of([&] { free_tcylinder(&t); }), gco_err(1, "free_tcylinder"));

  // The default axis string runs along y, so its second point has y 1. Filling from the default's
  // own start, end, axis and profile gives an equal record.
  srevolution* v = create_srevolution(-1);
  EXPECT_EQ(v->end, 6.283185307179586);
  EXPECT_EQ(v->axis->segments[0].points[4], 1.0);  // along y
  srevolution* vc = create_srevolution(srevolution_fill, v->start, v->end, &v->axis, &v->profile);
  EXPECT_TRUE(gco_records_equal(9, v, vc, &why)) << why;
  srevolution* missing = nullptr;
  // A NULL profile pointer prints error 1 rather than the error 2 of an unknown code; whatever
  // comes back is freed with the rest.
  EXPECT_EQ(stdout_of([&] { missing = create_srevolution(srevolution_fill, 0, 1, &v->axis, nullptr); }),
            gco_err(1, "create_srevolution"));
  // Code 1 is not an srevolution code. It prints error 2, and the record is freed inside the
  // captured call.
  EXPECT_EQ(stdout_of([] { srevolution* x = create_srevolution(1); free_srevolution(&x); }),
            gco_err(2, "create_srevolution"));
  for (srevolution** r : {&v, &vc, &missing}) free_srevolution(r);
  EXPECT_EQ(stdout_of([&] { free_srevolution(&v); }), gco_err(1, "free_srevolution"));

  rsurface* u = create_rsurface(-1);
  // The default string has one segment of four points. Filling with zero scalars and the default's
  // parts gives an equal record, so the default scalars are all zero. Code 0 leaves generators
  // NULL.
  EXPECT_EQ(u->string->segments[0].point_count, 4);
  rsurface* uc = create_rsurface(rsurface_fill, 0, 0, 0, 0, &u->string, &u->generators[0], &u->generators[1]);
  EXPECT_TRUE(gco_records_equal(10, u, uc, &why)) << why;
  rsurface* ue = create_rsurface(0);
  EXPECT_EQ(ue->generators, nullptr);
  for (rsurface** r : {&u, &uc, &ue}) free_rsurface(r);
  EXPECT_EQ(stdout_of([&] { free_rsurface(&u); }), gco_err(1, "free_rsurface"));
}

}  // namespace
