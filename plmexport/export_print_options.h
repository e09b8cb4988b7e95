#pragma once
// The option table that plmexport prints into the progress file after the banner: the
// "Print of Selected and Default Options" table of `translator_options`, one row for each
// option that differs from its default and a fixed set of rows that are always printed.
// In XML form it is the ql_options element, with the entity-mask table and layer grid
// when print_mask asks for them. It reads the options and changes none of them.
#include <string>

/// Prints the table; `mask_file` is the mask file name given with "mask" (empty: none).
void export_print_options(const std::string& mask_file);
