#pragma once
// What plmexport looks at in the GCO file the read script left: the number of entities
// and the marker attributes of the first one.
#include <string>

/// The judgement of a GCO file.
enum class gco_content {
  data,         ///< geometry to write (also an unreadable or large file)
  no_visible,   ///< the product has data, none of it visible
  no_data,      ///< the product has no data
};

/// The judgement of a read that returned `count`, from the first entity's attribute list
/// (`first`, NULL when it has none).
gco_content judge_gco_content(int count, const struct attributes* first);

/// Reads the GCO file at `path` with the streaming read and judges it.
gco_content inspect_gco_file(const std::string& path);
