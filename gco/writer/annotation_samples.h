#pragma once
// A sample model holding every annotation, sheet, sketch and material record type, for
// the tests, the fuzz seeds and the benchmark: written by the GCO writer, it reads back
// the same in either encoding.
#include "gco/gco_model.h"

/// Appends one entity of each of these types to `model` (ids from the model's count on):
/// design (first, carrying a read-leg code 5 and its `CAD_SOURCE`, so that reading it adds
/// nothing), text, dimension with one element, drawing, view, espace, dimension2 with a
/// header of two styles, an item with an entry, segments of kinds 0, 1, 3 and 7 and a
/// reference item, xhatch, cst with entries of codes 0, 111 and 25, constraint, sketch,
/// expression, comp_crv, 3d view and a material with parameters of every format.
void append_annotation_samples(gco_model* model);

/// The number of entities `append_annotation_samples` appends.
inline constexpr int32_t annotation_sample_count = 15;
