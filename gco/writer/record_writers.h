#pragma once
// Payload writers and comparisons of the geometry records, for the GCO writer: every
// record is written exactly as its payload reader reads it, so that a model read from a
// file and written again reads back the same.
//
// The writers of the types whose reader can leave an entity without a record (brep with
// no shells, detail and group with n -1, ditto with reference -1) write that payload for
// a NULL record; every other writer fails (false) for a NULL record or a record that its
// payload cannot carry.
#include <cstdint>
#include <string>

#include "gco/writer/gco_writer.h"

struct fsol;
struct fsol2;
struct csol;
struct psol;

/// The payload writer of entity type `type`; NULL for types without one.
gco_payload_writer find_record_payload_writer(int32_t type);

/// Value runs of the payload writers: three doubles, n doubles, n int32.
void put3(gco_value_writer& w, const double v[3]);
void put_doubles(gco_value_writer& w, const double* v, int64_t n);
void put_ints(gco_value_writer& w, const int32_t* v, int64_t n);

/// The fsol and fsol2 payloads with a chosen record version (666999666: no colours).
bool write_fsol_payload(gco_value_writer& w, const fsol& record, int32_t version = 1);
bool write_fsol2_payload(gco_value_writer& w, const fsol2& record, int32_t version = 1);
/// The csol payload: versions below 4 carry no extras.
bool write_csol_payload(gco_value_writer& w, const csol& record, int32_t version = 4);

/// The psol payload with a chosen record version: before version 8 the hole carries no
/// fifth parameter and the offset no parameter texts. A kind outside the table, or a
/// missing primitive, cannot be written.
bool write_psol_payload(gco_value_writer& w, const psol& record, int32_t version = 8);

/// True when the two records of entity type `type` hold the same values (doubles bit for
/// bit, apart from unit directions and conic frames, which a reader makes again and
/// which are compared within 1e-12). Records of types without a comparison here are
/// equal when both are present. Otherwise `difference` names the first difference.
bool gco_records_equal(int32_t type, const void* a, const void* b,
                       std::string* difference = nullptr);
