#pragma once
// The psol (type 29): a primitive solid or modelling feature, a small shell that names
// the primitive kind (1 to 31) and owns one primitive record of that kind
// (feature_primitives.h). The kind table says which record each kind holds: kinds 3, 4
// and 5 hold a rotation as kind 1 does, kind 10 a plane (analytic_surfaces.h), kinds 14
// and 15 one int32 and no record.
#include <cstdint>

struct gco_reader;
struct gco_schema;

struct psol {
  int32_t type;            ///< 29
  int32_t kind;            ///< primitive kind, 1 to 31
  void* primitive;         ///< the kind's record, owned; NULL until read (and for kinds 14, 15)
  int32_t primitive_value; ///< kinds 14 and 15: the one int32 of the payload
};

/// The schema of the record a kind holds; NULL for kind 10 (a plane), kinds 14 and 15
/// (no record) and kinds outside 1 to 31.
const gco_schema* psol_kind_schema(int32_t kind);

/// True for the kinds of the table (1 to 31).
bool psol_kind_known(int32_t kind);

/// Code 2600 sets `kind`; 0 and -1 give kind 0; another code is error 2 and the record
/// with kind 0. `primitive` stays NULL. Memory that cannot be had is error 6 and NULL.
psol* create_psol(int32_t code, int32_t kind = 0);

/// Frees the primitive with the free routine of its kind (nothing for kinds 14 and 15
/// and for kinds outside the table), then the record, and clears the pointer; NULL is
/// tolerated.
void free_psol(psol** record);

/// Payload: record version V, kind, then the kind's primitive payload (for kinds 14 and
/// 15 one int32). A failed read of V or of the kind returns its status and makes no
/// psol; otherwise the psol is stored whatever the primitive read gives, and that result
/// is returned. A kind outside the table prints "Error unrecognised primitive type %d\n"
/// and gives -1, the psol staying without a primitive.
int32_t get_psol(gco_reader* reader, psol** object);

/// The plane of kind 10: the plane payload without its record version, made with
/// `create_plane` code 2500. A failed read or a plane that cannot be made prints "Error
/// in creation of plane object\n" and gives -1.
struct plane;
int32_t get_pplane(gco_reader* reader, plane** object);
