#pragma once
// The simulated reader program lxreader ("lxreader.cmd").
//
// Command line: the JT input, the GCO file name, then any of "noheader", "nofooter",
// "nooptions" and "noprogress_xml", the user's options, and "append_progress_file"
// followed by the progress-file path. It reads the JT input (any readable file), writes
// the GCO file through the GCO writer library under the given name, or the same name with
// the extension "lxf" (QL_SIM_READER_RESULT), appends its lines to the progress file and
// exits with QL_SIM_READER_EXIT. A JT input that cannot be read gives no GCO file and,
// when QL_SIM_READER_EXIT asks for 0, exit code 1. A GCO file that cannot be written (the
// open, a write or the close fails, as on a full disk) gives the line "no GCO file
// written", "lxreader: cannot write the GCO file <file>" on standard error and exit code
// 74, whatever QL_SIM_READER_EXIT asks but "signal"; so does a progress file it cannot
// append to ("lxreader: cannot append to <file>"). The GCO file is opened under the name
// given, so a link the caller made there is followed.
//
// Its progress lines, in text form (with "noprogress_xml"):
//   INFO : lxreader - JT file <input> read           (or "ERROR: lxreader - cannot read JT file <input>")
//   INFO : lxreader - options: <option> <option> ...  (only with user options)
//   INFO : lxreader - GCO file <file> written         (or "ERROR: lxreader - no GCO file written")
//   ERROR: lxreader - exit code <code>                 (only for a non-zero code)
// In XML form each line is an element, and the run ends with its own "</ql_progress>".
//
// The GCO file holds three entities; the first names the input's base name.
#include <string>
#include <vector>

#include "platform/sim_steering.h"

/// Plays lxreader with `args` (the words after the program's name); its exit code.
int run_lxreader(const std::vector<std::string>& args, const sim_steering& steering);
