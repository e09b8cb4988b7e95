#pragma once
// The read leg: runs the 3DEXPERIENCE read script that exports the product named in the
// connection file to a GCO file, copies the error section of the script's log into the
// progress file, finds the GCO file and judges whether any geometry, or any visible
// geometry, came out.
#include <optional>
#include <string>

#include "runtime/child_process.h"

/// Read-leg outcomes.
enum read_outcome : int {
  read_failed = 0,      ///< no GCO file was found
  read_data = 1,        ///< a GCO file to write
  read_no_visible = 2,  ///< the product holds no visible data
  read_no_data = 3,     ///< the product holds no data
};

/// Runs the read leg for the output path (argument 3); returns its outcome. Before the
/// script starts, what an earlier run left under the GCO file's three names and the
/// read-leg progress file is removed; when one of them is the connection file, the
/// progress file or a JT template, or cannot be deleted, the script is not started and
/// no GCO file is found (completion code 6). A script that died by a signal leaves no GCO
/// file: what it wrote under those names is removed.
int read_plm_leg(const std::string& output_path);

/// Writes the read-options file, starts the read script and waits for it; returns how it
/// ended (its exit code, 101 to 105 when it could not be started, and a signal that
/// ended it). A word that would stand on two lines of the file (a line feed or a carriage
/// return in it) is refused as a word of a command line is: "Error: read options line N
/// holds a line end - not started" on the error channel, no file, no script, and the
/// result `refused_command_result`. Nothing when the read-options file could not be
/// written in full: that is reported on the error channel and the script is not started,
/// since it would read without the options the user gave.
std::optional<child_end> run_plm_read_script(const std::string& command_line, const std::string& masked_command_line);

/// The read script's file name: the latest release whose "V6R<year>x_INST" variable is
/// set, unless V6_JT_3DEXR_LXF_CMD_NAME names one.
std::string read_script_name();
