// The create codes of every geometry and feature record as one table: the defaults (-1), the empty
// record (0) where the record has one, and a code the routine does not know (error 2,
// with the record as far as it was filled, or NULL where the routine gives none).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gco/analytic_surfaces.h"
#include "gco/brep.h"
#include "gco/composites.h"
#include "gco/curves.h"
#include "gco/facet_solids.h"
#include "gco/feature_primitives.h"
#include "gco/feature_subrecords.h"
#include "gco/generator.h"
#include "gco/materials.h"
#include "gco/psol.h"
#include "gco/psurface.h"
#include "gco/sheets.h"
#include "gco/sketches.h"
#include "gco/swept_surfaces.h"
#include "gco/text_dimensions.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

// One row per create routine: create calls it with a code, and release frees what it returned.
// type is compared with the record's first 32-bit field, and a negative type skips that check.
// has_empty_code false means code 0 prints error 2 yet still returns a record.
struct create_case {
  const char* routine;
  int32_t type;                             ///< the record's type code
  std::function<void*(int32_t)> create;
  std::function<void(void*)> release;
  bool has_empty_code = true;               ///< code 0 is an empty record (else error 2)
  // True where an unknown code returns NULL after its error 2 message instead of a partly filled
  // record.
  bool unknown_gives_null = false;
};

// Create and Free are template arguments, so the lambdas capture nothing and can still call them.
template <class T, T* (*Create)(int32_t), void (*Free)(T**)>
create_case row(const char* routine, int32_t type, bool has_empty_code = true, bool unknown_gives_null = false) {
  // release casts back to T and hands Free the address of a local copy, so whatever Free does to
  // that pointer touches only the copy.
  return {routine, type, [](int32_t code) -> void* { return Create(code); },
          [](void* r) { T* t = static_cast<T*>(r); Free(&t); }, has_empty_code, unknown_gives_null};
}

/// A record whose create routine takes defaulted values after the code; `type` -1 for a
/// sub-record without a type code.
template <class T, auto Create, auto Free>
create_case feature_row(const char* routine, int32_t type = -1) {
  // The braced return leaves out has_empty_code and unknown_gives_null, so every feature row takes
  // their defaults: code 0 must be silent, and an unknown code must still give a record.
  return {routine, type, [](int32_t code) -> void* { return Create(code); },
          [](void* r) {
            T* t = static_cast<T*>(r);
            Free(&t);
          }};
}

// These three give create_fsol, create_fsol2 and create_dimension a plain function with exactly
// the T* (int32_t) signature that row's Create parameter needs.
fsol* fsol_code(int32_t code) { return create_fsol(code); }
fsol2* fsol2_code(int32_t code) { return create_fsol2(code); }
dimension* dimension_code(int32_t code) { return create_dimension(code); }

// Each call builds a new vector, so each test gets its own rows. Among the feature rows only
// create_psol carries a type code (29); the rest keep -1.
std::vector<create_case> create_cases() {
  // create_dimension's type 0 is still checked, since the tests skip only negative types. Conic
  // and generator are the only rows whose unknown code gives NULL. Cylinder, cone, sphere and
  // torus are the only rows without an empty record.
  return {
      row<point, create_point, free_point>("create_point", 1),
      row<conic, create_conic, free_conic>("create_conic", 2, true, true),
      row<pcurve, create_pcurve, free_pcurve>("create_pcurve", 6),
      row<psurface, create_psurface, free_psurface>("create_psurface", 7),
      row<generator, create_generator, free_generator>("create_generator", 20, true, true),
      row<tcylinder, create_tcylinder, free_tcylinder>("create_tcylinder", 8),
      row<srevolution, create_srevolution, free_srevolution>("create_srevolution", 9),
      row<rsurface, create_rsurface, free_rsurface>("create_rsurface", 10),
      row<plane, create_plane, free_block<plane>>("create_plane", 22),
      row<cylinder, create_cylinder, free_cylinder>("create_cylinder", 31, false),
      row<cone, create_cone, free_cone>("create_cone", 32, false),
      row<sphere, create_sphere, free_sphere>("create_sphere", 33, false),
      row<torus, create_torus, free_torus>("create_torus", 34, false),
      row<vertex, create_vertex, free_vertex>("create_vertex", 23),
      row<edge, create_edge, free_block<edge>>("create_edge", 24),
      row<face, create_face, free_face>("create_face", 25),
      row<brep, create_bsolid, free_brep>("create_bsolid", 26),
      row<fsol, fsol_code, free_fsol>("create_fsol", 28),
      row<fsol2, fsol2_code, free_fsol2>("create_fsol2", 47),
      row<csol, create_csol, free_csol>("create_csol", 30),
      row<detail, create_detail, free_detail>("create_detail", 35),
      row<ditto, create_ditto, free_ditto>("create_ditto", 36),
      row<text, create_text, free_text>("create_text", 4),
      row<dimension, dimension_code, free_dimension>("create_dimension", 0),
      row<dimension2, create_dimension2, free_dimension2>("create_dimension2", 37),
      row<design, create_design, free_design>("create_design", 13),
      row<drawing, create_drawing, free_drawing>("create_drawing", 14),
      row<view, create_view, free_view>("create_view", 15),
      row<espace, create_espace, free_espace>("create_espace", 16),
      row<xhatch, create_xhatch, free_xhatch>("create_xhatch", 38),
      row<constraint, create_gco_constraint, free_constraint>("create_gco_constraint", 40),
      row<sketch, create_sketch, free_sketch>("create_sketch", 41),
      row<expression, create_expression, free_expression>("create_expression", 42),
      row<comp_crv, create_comp_crv, free_comp_crv>("create_comp_crv", 44),
      row<view_3d, create_view_3d, free_expression>("create_view_3d", 46),
      row<material, create_material, free_material>("create_material", 48),
      // Feature records: sub-records and primitives carry no type code.
      feature_row<feature_info, [](int32_t c) { return create_feature_info(c); }, free_feature_info>(
          "create_feature_info"),
      feature_row<cont_def, [](int32_t c) { return create_cont_def(c); }, free_cont_def>("create_cont_def"),
      feature_row<cont_sol, [](int32_t c) { return create_cont_sol(c); }, free_cont_sol>("create_cont_sol"),
      feature_row<cont_dom, [](int32_t c) { return create_cont_dom(c); }, free_cont_dom>("create_cont_dom"),
      feature_row<fillet_point, [](int32_t c) { return create_fillet_point(c); }, free_fillet_point>(
          "create_fillet_point"),
      feature_row<fillet_edge, [](int32_t c) { return create_fillet_edge(c); }, free_fillet_edge>("create_fillet_edge"),
      feature_row<psol, [](int32_t c) { return create_psol(c); }, free_psol>("create_psol", 29),
      feature_row<prot, [](int32_t c) { return create_prot(c); }, free_prot>("create_prot"),
      feature_row<ppipd, [](int32_t c) { return create_ppipd(c); }, free_ppipd>("create_ppipd"),
      feature_row<prswp, [](int32_t c) { return create_prswp(c); }, free_prswp>("create_prswp"),
      feature_row<ppipe, [](int32_t c) { return create_ppipe(c); }, free_ppipe>("create_ppipe"),
      feature_row<plswp, [](int32_t c) { return create_plswp(c); }, free_plswp>("create_plswp"),
      feature_row<prmd, [](int32_t c) { return create_prmd(c); }, [](prmd** r) { free_pclos(r); }>("create_prmd"),
      feature_row<pclos, [](int32_t c) { return create_pclos(c); }, [](pclos** r) { free_pclos(r); }>("create_pclos"),
      feature_row<pofst, [](int32_t c) { return create_pofst(c); }, free_pofst>("create_pofst"),
      feature_row<pproj, [](int32_t c) { return create_pproj(c); }, [](pproj** r) { free_pclos(r); }>("create_pproj"),
      feature_row<phole, [](int32_t c) { return create_phole(c); }, [](phole** r) { free_phole(r); }>("create_phole"),
      feature_row<pslot, [](int32_t c) { return create_pslot(c); }, [](pslot** r) { free_phole(r); }>("create_pslot"),
      feature_row<pgrve, [](int32_t c) { return create_pgrve(c); }, [](pgrve** r) { free_pchmf(r); }>("create_pgrve"),
      feature_row<ppock, [](int32_t c) { return create_ppock(c); }, free_ppock>("create_ppock"),
      feature_row<pboss, [](int32_t c) { return create_pboss(c); }, free_pboss>("create_pboss"),
      feature_row<ppad, [](int32_t c) { return create_ppad(c); }, free_ppad>("create_ppad"),
      feature_row<puser, [](int32_t c) { return create_puser(c); }, [](puser** r) { free_pclos(r); }>("create_puser"),
      feature_row<pfill, [](int32_t c) { return create_pfill(c); }, [](pfill** r) { free_pfill(r); }>("create_pfill"),
      feature_row<pdrft, [](int32_t c) { return create_pdrft(c); }, [](pdrft** r) { free_pfill(r); }>("create_pdrft"),
      feature_row<pchmf, [](int32_t c) { return create_pchmf(c); }, [](pchmf** r) { free_pchmf(r); }>("create_pchmf"),
      feature_row<pshll, [](int32_t c) { return create_pshll(c); }, free_pshll>("create_pshll"),
      feature_row<pswgd, [](int32_t c) { return create_pswgd(c); }, free_pswgd>("create_pswgd"),
      feature_row<pinst, [](int32_t c) { return create_pinst(c); }, free_pinst>("create_pinst"),
      feature_row<ptransf, [](int32_t c) { return create_ptransf(c); }, free_ptransf>("create_ptransf"),
      feature_row<pvfll, [](int32_t c) { return create_pvfll(c); }, free_pvfll>("create_pvfll"),
      feature_row<pthck, [](int32_t c) { return create_pthck(c); }, free_pthck>("create_pthck"),
  };
}

// Each row is called with four codes: -1 for the defaults, 0 for the empty record, 0xFFFF, and
// 4321. stdout_of captures what each call prints so the messages can be compared.
TEST(CreateCodes, DefaultsEmptyRecordsAndUnknownCodes) {
  for (const create_case& c : create_cases()) {
    void* record = nullptr;
    // The defaults must print nothing and give a record.
    EXPECT_EQ(stdout_of([&] { record = c.create(-1); }), "") << c.routine;
    ASSERT_NE(record, nullptr) << c.routine;
    if (c.type >= 0) {
      // Reads the record's first 32 bits as its type, which relies on every typed record starting
      // with its type code.
      EXPECT_EQ(*static_cast<int32_t*>(record), c.type) << c.routine;
    }
    c.release(record);

    std::string out = stdout_of([&] { record = c.create(0); });
    // Code 0 is silent where an empty record exists. Elsewhere it prints error 2, and the next
    // line still requires a record.
    EXPECT_EQ(out, c.has_empty_code ? "" : gco_err(2, c.routine)) << c.routine;
    ASSERT_NE(record, nullptr) << c.routine;
    c.release(record);

    // 0x10000 - 1 is -1 as a 16-bit code: the defaults again.
    EXPECT_EQ(stdout_of([&] { record = c.create(0xFFFF); }), "") << c.routine;
    ASSERT_NE(record, nullptr) << c.routine;
    c.release(record);

    // 4321 is expected to be unknown to every routine, so each prints error 2 whether or not it
    // returns a record.
    EXPECT_EQ(stdout_of([&] { record = c.create(4321); }), gco_err(2, c.routine)) << c.routine;
    if (c.unknown_gives_null) {
      EXPECT_EQ(record, nullptr) << c.routine;
      // A NULL record has nothing to check or free, so the row ends here.
      continue;
    }
    ASSERT_NE(record, nullptr) << c.routine;
    if (c.type >= 0) {
      EXPECT_EQ(*static_cast<int32_t*>(record), c.type) << c.routine;
    }
    c.release(record);
  }
}

// Every create routine must turn a failed first allocation into error 6 and NULL.
TEST(CreateCodes, AFailedRecordAllocationIsError6AndNull) {
  for (const create_case& c : create_cases()) {
    // Starts at a non-null value, so the check below proves the routine returned NULL rather than
    // leaving record unset.
    void* record = reinterpret_cast<void*>(1);
    std::string out = stdout_of([&] {
      // Set inside the captured call and reset with -1 straight after it, so only this create sees
      // the failure and later rows allocate normally.
      gco_fail_allocation_after(0);
      record = c.create(-1);
      gco_fail_allocation_after(-1);
    });
    EXPECT_EQ(record, nullptr) << c.routine;
    EXPECT_EQ(out, gco_err(6, c.routine));
  }
}

}  // namespace

namespace {

using namespace gco_test;

/// Content tests of the records with a copy routine or generators: the empty record (code
/// 0) has none, the defaults (code -1) have content.
TEST(CheckNullStructure, EmptyAndDefaultRecords) {
  // Only the rows whose type passes the filter below are checked: 2, 6, 7, 8, 9, 10, 20, and 13 to
  // 16. Every other row is skipped, including the feature rows with type -1. check_null_structure
  // takes the type and the address of the record pointer, and must give 0 for a code-0 record and
  // -1 for the defaults.
  const std::vector<create_case> all = create_cases();
  for (const create_case& c : all) {
    if (c.type != 2 && c.type != 6 && c.type != 7 && c.type != 8 && c.type != 9 && c.type != 10 &&
        c.type != 20 && (c.type < 13 || c.type > 16)) {
      continue;
    }
    void* empty = c.create(0);
    void* defaults = c.create(-1);
    EXPECT_EQ(check_null_structure(c.type, &empty), 0) << c.routine;
    EXPECT_EQ(check_null_structure(c.type, &defaults), -1) << c.routine;
    c.release(empty);
    c.release(defaults);
  }
  // Strings (type 3) are not in create_cases because create_string takes a list of entries; a
  // single 0 or -1 entry gives the empty or the default string.
  gco_string* empty = create_string({{0}});
  gco_string* defaults = create_string({{-1}});
  EXPECT_EQ(check_null_structure(3, &empty), 0);
  EXPECT_EQ(check_null_structure(3, &defaults), -1);
  free_string(&empty);
  free_string(&defaults);
}

}  // namespace
