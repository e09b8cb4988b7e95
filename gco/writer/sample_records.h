#pragma once
// A sample model holding every geometry record type, for the tests, the fuzz seeds and
// the benchmark: written by the GCO writer, it reads back the same in either encoding.
#include "gco/gco_model.h"
#include "gco/writer/sample_features.h"

/// Appends one entity of every geometry record type to `model`, in this order (ids from
/// the model's count on): point, conic, string, pcurve 'n', pcurve 's', psurface 'n',
/// tcylinder, srevolution, rsurface, plane (y made from the normal), vertex, edge, face
/// with three pcurves, brep with a variant (read back as type 27), brep without shells,
/// fsol with one unmarked quad, csol, cylinder, cone, sphere, torus, detail, detail
/// without record, ditto, ditto without record, group, fsol2 with one group; then one psol
/// of every primitive kind (sample_features.h).
void append_sample_records(gco_model* model);

/// The number of entities `append_sample_records` appends.
inline constexpr int32_t sample_record_count = 27 + feature_record_count;
