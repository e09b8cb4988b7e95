#pragma once
// The writer leg: runs lxwriter on the GCO file that the read leg found, lending it the
// progress file, and judges the run by its exit code and by whether the JT file exists.
#include <string>

/// The path of lxwriter's start script: the "bin" folder under QL_INST, else the folder
/// QLX_LOAD_LIB names, else the program's own folder.
std::string find_writer_script(const std::string& program_path);

/// How a user option reaches the writer: 0 passed, 1 dropped, 2 dropped together with
/// the word after it.
int filter_writer_option(const std::string& word);

/// Runs the writer; 1 when it produced its output (also with a non-zero exit), else 0
/// with completion code 13, 14 or 15. A JT file that an earlier run left at the output
/// path is removed before the writer starts, and also when the writer script is missing
/// (code 14); an output path that is a JT template, the connection file, the progress
/// file or the GCO file stays as it is and the writer is not started (code 15). What a
/// writer that failed left at the output path is no JT file and is removed (code 15): a
/// file of 0 bytes, or what a writer that died by a signal wrote.
int run_writer(const std::string& program_path, const std::string& output_path);
