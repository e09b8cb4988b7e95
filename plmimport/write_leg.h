#pragma once
// The write leg: runs the 3DEXPERIENCE batch write script of the latest installed release,
// which imports the GCO file of the read leg through the PLM connection, guided by the
// write-options file and reporting its batch log through the output-data file; then has
// the log scanned for errors.
#include <optional>
#include <string>

/// The write script's file name: the latest release whose "V6R<year>x_INST" variable is
/// set, unless JT_V6_LXF_3DEXR_CMD_NAME names one.
std::string write_script_name();

/// The folder of the exchange files: QLX_TEMP_DIR (an empty one counts as unset), else
/// the temporary directory lookup; with its trailing separator.
std::string exchange_directory();

/// The write-options file's text for the current options.
std::string write_options_text();

/// Sets the variables the script inherits, writes the write-options file (when the run
/// has option words: the command line's from word 3 or the configuration file's), starts
/// the script and waits for it, then deletes the write-options file unless
/// QL_LEAVE_WR_OPTS_FILE is set. Returns the exit code; nothing when the write-options
/// file could not be written in full, which is reported on the error channel, and the
/// script is not started.
std::optional<int> run_plm_write_script(const std::string& command_line, const std::string& masked_command_line);

/// Runs the write leg; 1 when the completion code is below 4 afterwards, else 0. Its
/// failures (codes 5, 10, 11 and 6) replace the code 1 of read errors, so that
/// "Catia6 write Failed" and the leg's own code show that nothing was imported.
int write_plm_leg();
