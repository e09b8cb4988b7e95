// The polygon-to-triangle pass. The conversion itself arrives with the fsol records;
// the reader already calls the pass with its final interface.
#include "gco/polys_to_tris.h"

#include "gco/read_gco_file.h"

void convert_polygons_to_tris(gco_entity* table, int32_t count) {
  if (g_gco_read_settings.polys_to_tris == 0) return;
  if (table == nullptr || count <= 0) return;
  // The read-leg check and the fsol conversion follow with the fsol record.
}
