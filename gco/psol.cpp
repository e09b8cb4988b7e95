// The psol and its kind table.
#include "gco/psol.h"

#include "gco/analytic_surfaces.h"
#include "gco/feature_primitives.h"
#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/record_support.h"
#include "runtime/progress.h"

namespace {

constexpr int32_t kHighestKind = 31;

/// The record schema of each kind (index = kind); NULL for kind 0, the plane (10) and the
/// kinds without a record (14, 15).
constexpr const gco_schema* kind_table[kHighestKind + 1] = {
    nullptr,          // 0: not a kind
    &prot_schema,     // 1: rotation
    &ppipd_schema,    // 2: parallelepiped
    &prot_schema,     // 3: rotation
    &prot_schema,     // 4: rotation
    &prot_schema,     // 5: rotation
    &prswp_schema,    // 6: rotational sweep
    &ppipe_schema,    // 7: pipe
    &plswp_schema,    // 8: linear sweep
    &prmd_schema,     // 9: pyramid
    nullptr,          // 10: plane
    &pclos_schema,    // 11: close surface
    &pofst_schema,    // 12: offset
    &pproj_schema,    // 13: project
    nullptr,          // 14: one int32
    nullptr,          // 15: one int32
    &phole_schema,    // 16: hole feature
    &pslot_schema,    // 17: slot feature
    &pgrve_schema,    // 18: groove feature
    &ppock_schema,    // 19: pocket feature
    &pboss_schema,    // 20: boss feature
    &ppad_schema,     // 21: pad feature
    &puser_schema,    // 22: user defined feature
    &pfill_schema,    // 23: fillet feature
    &pdrft_schema,    // 24: draft feature
    &pchmf_schema,    // 25: chamfer feature
    &pshll_schema,    // 26: shell feature
    &pswgd_schema,    // 27: linear sweep with id list
    &pinst_schema,    // 28: instance
    &ptransf_schema,  // 29: transform
    &pvfll_schema,    // 30: fillet feature with fillet edges
    &pthck_schema,    // 31: thickness record
};

constexpr int32_t kPlaneKind = 10;

bool holds_value(int32_t kind) { return kind == 14 || kind == 15; }

}  // namespace

bool psol_kind_known(int32_t kind) { return kind >= 1 && kind <= kHighestKind; }

const gco_schema* psol_kind_schema(int32_t kind) {
  return psol_kind_known(kind) ? kind_table[kind] : nullptr;
}

psol* create_psol(int32_t code, int32_t kind) {
  psol* p = new_gco_record<psol>(29, "create_psol");
  if (p == nullptr) return nullptr;
  const int16_t c = static_cast<int16_t>(code);
  if (c == feature_fill) {
    p->kind = kind;
  } else if (c != 0 && c != -1) {
    report_gco_error(gco_error_create, "create_psol");
  }
  return p;
}

void free_psol(psol** record) {
  if (record == nullptr || *record == nullptr) return;
  psol* p = *record;
  if (p->kind == kPlaneKind) {
    plane* block = static_cast<plane*>(p->primitive);
    free_block(&block);
  } else if (const gco_schema* schema = psol_kind_schema(p->kind); schema != nullptr) {
    gco_schema_free(*schema, &p->primitive);
  }
  gco_free(p);
  *record = nullptr;
}

int32_t get_pplane(gco_reader* r, plane** object) {
  double abcd[4] = {0, 0, 0, 0};
  double origin[3] = {0, 0, 0}, x[3] = {0, 0, 0}, y[3] = {0, 0, 0};
  int32_t s = gco_read_doubles(r, abcd, 4, sizeof(double));
  if (s == 0) s = gco_read_doubles(r, origin, 3, sizeof(double));
  if (s == 0) s = gco_read_doubles(r, x, 3, sizeof(double));
  if (s == 0) s = gco_read_doubles(r, y, 3, sizeof(double));
  plane* made = nullptr;
  if (s == 0) made = create_plane(plane_fill, abcd[0], abcd[1], abcd[2], abcd[3], origin, x, y);
  if (made == nullptr) {
    msg_error("Error in creation of plane object\n");
    return -1;
  }
  *object = made;
  return 0;
}

int32_t get_psol(gco_reader* r, psol** object) {
  int32_t version = 0, kind = 0;
  int32_t s = gco_read_int(r, &version);
  if (s == 0) s = gco_read_int(r, &kind);
  if (s != 0) return s;
  psol* p = create_psol(feature_fill, kind);
  if (p == nullptr) return -1;
  *object = p;
  if (!psol_kind_known(kind)) {
    msg_error("Error unrecognised primitive type %d\n", kind);
    return -1;
  }
  if (holds_value(kind)) return gco_read_int(r, &p->primitive_value);
  if (kind == kPlaneKind) {
    plane* made = nullptr;
    s = get_pplane(r, &made);
    p->primitive = made;
    return s;
  }
  return gco_schema_read(r, *kind_table[kind], &p->primitive, version);
}
