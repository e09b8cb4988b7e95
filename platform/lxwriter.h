#pragma once
// The simulated writer program lxwriter ("lxwriter.cmd").
//
// Command line: the GCO file, "-o", the output path, then any of "noheader", "nofooter",
// "nooptions", "noprogress_xml" and "-catia6", the user's options, and "-append_progress"
// followed by the progress-file path. It reads the GCO file, writes the JT file (unless
// QL_SIM_WRITER_OUTPUT is none; with empty, a JT file of 0 bytes), appends its lines to
// the progress file and exits with QL_SIM_WRITER_EXIT. A GCO file that cannot be read
// gives no JT file and, when QL_SIM_WRITER_EXIT asks for 0, exit code 1. A JT file that cannot be written (the open,
// a write or the close fails, as on a full disk) gives the line "no JT file written",
// "lxwriter: cannot write the JT file <output>" on standard error and exit code 74,
// whatever QL_SIM_WRITER_EXIT asks but "signal"; so does a progress file it cannot
// append to ("lxwriter: cannot append to <file>"). The JT file is opened under the name
// given, so a link the caller made there is followed.
//
// Its progress lines, in text form (with "noprogress_xml"):
//   INFO : lxwriter - GCO file <gco> holds <n> entities
//   INFO : lxwriter - options: <option> <option> ...      (only with user options)
//   INFO : lxwriter - JT file <output> written            (or "ERROR: lxwriter - no JT file written")
//   ERROR: lxwriter - exit code <code>                     (only for a non-zero code)
// In XML form each line is an element (<ql_info> text </ql_info>, <ql_error> ...) and the
// run ends with its own closing "</ql_progress>" line, as every writer of a whole
// progress file does; the parent removes it.
//
// The JT file holds the line "QL_SIM_JT" and the line "source <GCO file's base name>".
#include <string>
#include <vector>

#include "platform/sim_steering.h"

/// Plays lxwriter with `args` (the words after the program's name); its exit code.
int run_lxwriter(const std::vector<std::string>& args, const sim_steering& steering);
