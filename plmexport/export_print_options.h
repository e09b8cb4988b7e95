#pragma once
// The option table that plmexport prints into the progress file after the banner.
#include <string>

/// Prints the "Print of Selected and Default Options" table.
void export_print_options(const std::string& mask_file);
