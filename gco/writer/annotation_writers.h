#pragma once
// Payload writers and comparisons of the annotation, sheet, sketch and material records,
// for the GCO writer: each record is written exactly as its payload reader reads it.
// Two records of these types are equal when they write the same payload.
#include <cstdint>
#include <string>

#include "gco/writer/gco_writer.h"

struct dimension2;
struct view;
struct view_3d;

/// The payload writer of an annotation type (4, 11, 13 to 16, 37 to 42, 44, 46, 48);
/// NULL for other types.
gco_payload_writer find_annotation_payload_writer(int32_t type);

/// The payloads whose layout depends on the record version (dimension2: `value` from 8
/// on; view: the blocks of 2 and 3; 3d view: the limits above 3).
bool write_dimension2_payload(gco_value_writer& w, const dimension2& record, int32_t version = 8);
bool write_view_payload(gco_value_writer& w, const view& record, int32_t version = 3);
bool write_view_3d_payload(gco_value_writer& w, const view_3d& record, int32_t version = 4);

/// True when the two records of an annotation type write the same binary payload, or the
/// same text payload (so that every NaN equals every NaN of its sign); a NULL record
/// equals only a NULL record. Else `difference` says so.
bool annotation_records_equal(int32_t type, const void* a, const void* b, std::string* difference);
