#pragma once
// plmexport's option record and parser.
#include <optional>
#include <string>

/// The option settings of plmexport (one per process).
struct translator_options {
  double units = 1.0;          ///< GCO length unit in millimetres; the GCO reader sets it
  int polys_to_tris = 1;       ///< convert facet polygons to triangles after reading
  int confirm = 0;             ///< confirm-file number, 0 = none
  int large_assembly_mode = -1;
  int struct_read = 0;
  std::optional<std::string> write_assembly_script;
};
extern translator_options g_options;

/// Sets every option to its default.
void export_option_defaults();

/// Parses the command line (and the configuration file read before it). `config_path`
/// receives the configuration file that was read. Returns 0, or 1 when there were too few
/// arguments and the usage text was printed.
int export_parse_options(int argc, char** argv, std::string& mask_file, std::optional<std::string>& config_path);
