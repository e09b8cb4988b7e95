#pragma once
// The seed files of the GCO reader's fuzz target, also read by the reader tests: small
// GCO files of both encodings made by the writer (every record type, marked and
// unmarked facet solids, record versions, a short material) and hand-made layouts of the
// encoding rules.
#include <string>
#include <vector>

/// One file: its name and its bytes.
struct gco_named_file {
  std::string name;
  std::string bytes;
};

/// The seed files, in a fixed order.
std::vector<gco_named_file> gco_seed_files();
