#pragma once
// The payload writer and the comparison of the records described by a field schema
// (gco/record_schema.h): a record is written exactly as `gco_schema_read` reads it back.
#include <cstdint>
#include <string>

#include "gco/record_schema.h"
#include "gco/writer/gco_writer.h"

/// Writes the fields of `record` present in record version `version`, in payload order:
/// the counts read from the file as stored (a count of 0 or below without items), NULL
/// texts as empty strings. False when the record cannot be carried (a NULL record, or a
/// run or nested record missing where the payload needs one).
bool gco_schema_write(gco_value_writer& w, const gco_schema& schema, const void* record,
                      std::int32_t version);

/// True when the two records hold the same values: doubles bit for bit (fields scaled to
/// unit length within 1e-12, as a reader scales them again), texts by their characters
/// (NULL equals ""), runs item by item, nested records alike. Otherwise `difference`
/// (optional) names the first difference.
bool gco_schema_equal(const gco_schema& schema, const void* a, const void* b,
                      std::string* difference = nullptr);
