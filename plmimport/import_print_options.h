#pragma once
// The option table that plmimport prints into the progress file after the banner: the
// "Print of Selected and Default Options" table of `translator_options`, the rows shared
// with plmexport followed by plmimport's own. It reads the options and changes none.
#include <string>

/// Prints the table; `mask_file` is the mask file name given with "mask" (empty: none).
void import_print_options(const std::string& mask_file);
