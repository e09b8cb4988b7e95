#pragma once
// Sample psol entities for the tests, the fuzz seeds and the benchmark: one psol of every
// primitive kind, with filled feature info, contours, fillet edges and thickness entries.
#include <cstdint>

#include "gco/gco_model.h"

struct feature_info;
struct psol;

/// A feature info with two list ids, `pairs` pairs, three vectors, no second list and a
/// one-id third list (`value` as given).
feature_info* sample_feature_info(int32_t value, int32_t pairs = 2);

/// A psol of `kind` (1 to 31) holding a filled record of that kind; NULL for another kind.
psol* sample_psol(int32_t kind);

/// Appends one psol entity of every kind 1 to 31, in kind order.
void append_feature_records(gco_model* model);

/// The number of entities `append_feature_records` appends.
inline constexpr int32_t feature_record_count = 31;
