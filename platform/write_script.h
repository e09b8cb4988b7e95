#pragma once
// The simulated 3DEXPERIENCE write script ("GCO_3DEXR2013x.cmd" to "GCO_3DEXR2024x.cmd").
//
// It takes nine values from its command line (script_values.h): the GCO file name (NULL
// when unset), repository, server, server port, server root URI, login ticket, report
// directory, licence data and batch XML. It reads the GCO file, writes its batch log into
// the report directory (QL_SIM_WRITE_LOG_NAME), writes the output-data file that
// QL_V6_OUTPUT_DATA names and exits with QL_SIM_WRITE_EXIT. The output-data file is made
// anew (a file or link at its name goes first); the log follows a link at its name. A
// file it cannot write (the open, a write or the close fails) ends it with exit code 74
// and a line on standard error.
//
// The output-data file: a comment line, a line naming the GCO file, the log's path ended
// by a tab (a control character that the reader trims) and a last comment line "*".
//
// The batch log, line by line (QL_SIM_WRITE_LOG chooses the lines in brackets):
//   CATIA batch import (simulated) of <GCO file's base name>
//   Repository <repository> on <server>:<port>
//   Connected to <root URI> with ticket <ticket>
//   [outside]  <E> [0345] an error before the error section
//   #ERR_LOG_FILE_START
//   <W> [0100] a warning is never counted
//   <E> = Error
//   [errors]   <E> [0345] 1 face of <GCO file's base name> could not be imported
//   [excused]  <E> [0745] an excused message
//   [excused]  Message 12 <E> [0345] a tag after the ninth character
//   #ERR_LOG_FILE_END
//   [outside]  <E> [0345] an error after the error section
//   CATIA batch import of <n> entities ended with <exit code>
// A GCO file that cannot be read adds the counted line "<E> [0101] GCO file <name> cannot
// be read" to the section.
#include <string>
#include <vector>

#include "platform/sim_steering.h"

/// Plays the write script with `args` (the words after the script's name); its exit code.
int run_write_script(const std::vector<std::string>& args, const sim_steering& steering);
