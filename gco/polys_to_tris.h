#pragma once
// The polygon-to-triangle pass, run by `read_gco_file` after the file is
// closed, over the N slots of the entity table.
#include <cstdint>

#include "gco/gco_model.h"

/// Converts the faces of marked fsol entities to triangle fans; switched by
/// `g_gco_read_settings.polys_to_tris`. Skips slots without an object.
void convert_polygons_to_tris(gco_entity* table, int32_t count);
