#pragma once
// The frame of the "Print of Selected and Default Options" table and its first rows,
// which both front ends print the same way from the fields of `common_options`.
//
// The table goes into the progress file through the options channel: one row for each
// option that differs from its default and a fixed set of rows that are always printed.
// A row is three columns between bars (name 15 characters, value 20, description 34);
// values are passed to the channel as arguments, never as part of a format. In XML form
// the table is the ql_options element; with the options switch off nothing is written.
#include <optional>
#include <string>

#include "options/common_options.h"

/// The program whose table is printed; the remove_axis_ row of plmimport has one blank
/// fewer after its value.
enum class option_table_program { plmexport, plmimport };

/// Opens the table: the system-information lines and the heading rows (text form), or
/// the ql_options element (XML form, options switch on).
void print_option_table_opening();

/// The rows of the shared fields, from the mask row to the remove_axis_ rows; with
/// print_mask set, the entity-mask table follows the mask row.
void print_common_option_rows(const common_options& options, const std::string& mask_file,
                              option_table_program program);

/// Closes the table: the closing rule (text form) or the ql_options end tag (XML form).
void print_option_table_closing();

/// One of two fixed rows, by a switch (non-zero: `on_row`).
void option_row_on_off(int on, const std::string& on_row, const std::string& off_row);

/// The row of a text option, when the text is set: `format` holds one "%s" for it.
void option_text_row(const char* format, const std::optional<std::string>& text);
