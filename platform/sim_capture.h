#pragma once
// What a simulated program records of its run, so that tests can check what plmexport
// passed to it. Every run appends one block to each of three files in the capture folder
// (QL_SIM_CAPTURE_DIR), named after the role:
//
//   <role>.args     the program's arguments, one word a line (word 0 left out)
//   <role>.env      QL_MCAD_READ_OPTION_FILE, QL_V6_GCO_PROG_FILE, QL_V6_LAP_INPUT_TEMPLATE
//                   and QLX_IGNORE_JT_CATSETTINGS as inherited: "NAME=value", or "NAME"
//                   alone when the variable is unset
//   <role>.rd_opts  the lines of the read-options file that QL_MCAD_READ_OPTION_FILE
//                   names, as the run found it
//
// A block is a line "[N]" followed by its N lines; a read-options file that is not there
// is recorded as the single line "[none]".
#include <optional>
#include <string>
#include <vector>

#include "platform/sim_invocation.h"

/// The variables recorded in "<role>.env", in their order there.
inline constexpr const char* captured_variables[] = {"QL_MCAD_READ_OPTION_FILE", "QL_V6_GCO_PROG_FILE",
                                                     "QL_V6_LAP_INPUT_TEMPLATE", "QLX_IGNORE_JT_CATSETTINGS"};

/// Appends one block to `path`: "[N]" and the lines, or "[none]" for no lines at all.
/// False when the file could not be written.
bool append_capture_block(const std::string& path, const std::optional<std::vector<std::string>>& lines);

/// The blocks of a capture file, in run order ("[none]" gives nothing); empty when the
/// file cannot be read.
std::vector<std::optional<std::vector<std::string>>> read_capture_blocks(const std::string& path);

/// Records the run `inv` in the folder `dir`; false when a file could not be written.
bool capture_run(const sim_invocation& inv, const std::string& dir);
