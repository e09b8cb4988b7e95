#pragma once
// What a simulated program records of its run, so that tests can check what the front
// ends passed to it. Every run appends one block to each of three files in the capture
// folder (QL_SIM_CAPTURE_DIR), named after the role:
//
//   <role>.args     the program's arguments, one word a line (word 0 left out)
//   <role>.env      the variables of its front end as inherited: "NAME=value", or "NAME"
//                   alone when the variable is unset. plmexport's programs (the read
//                   scripts, lxwriter): QL_MCAD_READ_OPTION_FILE, QL_V6_GCO_PROG_FILE,
//                   QL_V6_LAP_INPUT_TEMPLATE, QLX_IGNORE_JT_CATSETTINGS. plmimport's
//                   (lxreader, the write scripts): QL_MCAD_WRITE_OPTION_FILE,
//                   QL_V6_OUTPUT_DATA, QLX_IGNORE_JT_CATSETTINGS.
//   <role>.rd_opts  plmexport's programs: the lines of the read-options file that
//                   QL_MCAD_READ_OPTION_FILE names, as the run found it
//   <role>.wr_opts  plmimport's programs: the lines of the write-options file that
//                   QL_MCAD_WRITE_OPTION_FILE names
//
// A block is a line "[N]" followed by its N lines; an options file that is not there is
// recorded as the single line "[none]".
#include <optional>
#include <string>
#include <vector>

#include "platform/sim_invocation.h"

/// What a run of a role records: the variables of "<role>.env" in their order there, the
/// variable that names its options file and the suffix of the file that records it.
struct capture_profile {
  std::vector<const char*> variables;
  const char* options_variable;
  const char* options_suffix;
};

/// The profile of `role`: plmimport's programs or, for every other role, plmexport's.
const capture_profile& capture_profile_of(const std::string& role);

/// Appends one block to `path`: "[N]" and the lines, or "[none]" for no lines at all.
/// False when the file could not be written.
bool append_capture_block(const std::string& path, const std::optional<std::vector<std::string>>& lines);

/// The blocks of a capture file, in run order ("[none]" gives nothing); empty when the
/// file cannot be read.
std::vector<std::optional<std::vector<std::string>>> read_capture_blocks(const std::string& path);

/// Records the run `inv` in the folder `dir`; false when a file could not be written.
bool capture_run(const sim_invocation& inv, const std::string& dir);
