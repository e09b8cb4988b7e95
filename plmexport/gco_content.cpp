/*
 * Judges a GCO file left by the read script from its entity count and its first entity's marker
 * attributes. inspect_gco_file streams the file with the export options and hands both to
 * judge_gco_content.
 */
#include "plmexport/gco_content.h"

#include <cstring>

#include "gco/attributes.h"
#include "gco/read_gco_file.h"
#include "plmexport/export_options.h"
#include "runtime/progress.h"

namespace {

// The marker attributes that the read script puts on the first entity.
constexpr const char* hidden_marker = "QL_BREP_READ_HIDDEN";
constexpr const char* empty_marker = "QL_READ_EMPTY";

}  // namespace

gco_content judge_gco_content(int count, const attributes* list) {
  // A count outside 1..2 is always judged data, whatever the markers say.
  if (count <= 0 || count > 2) return gco_content::data;
  // With no marker, one entity means no_data and two mean data. The first marker attribute found
  // overrides either; for example, two entities with the hidden marker give no_visible.
  const gco_content unmarked = count == 1 ? gco_content::no_data : gco_content::data;
  if (!list || list->count <= 0) return unmarked;
  for (int i = 0; i < list->count; ++i) {
    const attribute& a = list->entries[i];
    if (a.id != attribute_id_empty_marker) continue;
    if (std::strcmp(a.name, hidden_marker) == 0) return gco_content::no_visible;
    if (std::strcmp(a.name, empty_marker) == 0) return gco_content::no_data;
  }
  return unmarked;
}

gco_content inspect_gco_file(const std::string& path) {
  gco_first_entity first;
  // The read takes its units and polygon splitting from the options, and the units it ends with
  // are copied back afterwards.
  g_gco_read_settings.units = g_options.units;
  g_gco_read_settings.polys_to_tris = g_options.polys_to_tris;
  g_progress.readents = 0;
  const int count = stream_gco_file(path, &first);
  g_progress.readents = 1;
  g_options.units = g_gco_read_settings.units;
  return judge_gco_content(count, first.attributes);
}
