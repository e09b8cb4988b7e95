#pragma once
// The simulated 3DEXPERIENCE read script ("3DEXR2013x_GCO.cmd" to "3DEXR2024x_GCO.cmd").
//
// It takes the connection values from its command line (script_values.h), reads the
// read-options file that QL_MCAD_READ_OPTION_FILE names, writes its log to the file that
// QL_V6_GCO_PROG_FILE names and leaves in the report directory, under the product's
// external id, the GCO file that QL_SIM_READ_RESULT asks for. In large-assembly mode
// (the read-options file holds plmexport's option words instead of the read settings, or
// QL_V6_LAP_INPUT_TEMPLATE is set) it also leaves the assembly batch file: the GCO
// file's name with the extension "bat", holding a line "set SAVE_DIR=". It exits with
// QL_SIM_READ_EXIT. A file it cannot write (the open, a write or the close fails, as on
// a full disk) ends it with exit code 74 and "3DEXPERIENCE batch read: cannot write into
// <report directory>" on standard error.
//
// Its log, line by line (the error section is what plmexport copies):
//   3DEXPERIENCE batch read (simulated) of <external-id value>
//   Repository <repository> on <server> as <user name>
//   #ERR_LOG_FILE_START
//   <E> login <user name> password <password> context <context> refused
//   <E> 1 body of <external-id value> could not be exported
//   #ERR_LOG_FILE_END
//   3DEXPERIENCE batch read ended with <exit code>
// The "login" line, which echoes the script's secrets, stands there only with
// QL_SIM_READ_SCRIPT_LOG=echo.
#include <string>
#include <vector>

#include "platform/sim_steering.h"

/// Plays the read script with `args` (the words after the script's name); its exit code.
int run_read_script(const std::vector<std::string>& args, const sim_steering& steering);
