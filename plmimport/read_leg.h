#pragma once
// The read leg: runs the reader program lxreader, which turns the JT input into a GCO
// file in the temporary directory, lending it the progress file, and finds the GCO file
// that the write leg then imports.
#include <string>
#include <vector>

/// The GCO file name for `input_path` in `temp_dir`: the directory, `sep` and the input's
/// file name (extension included) followed by ".gco".
std::string gco_file_name(const std::string& temp_dir, const std::string& input_path, char sep);

/// The directory of the GCO file: QLX_TEMP_DIR when set, else TEMP, else the temporary
/// directory lookup (without its trailing separator). An empty variable counts as unset.
std::string gco_directory();

/// The start script of lxreader (see find_program_script).
std::string find_reader_script(const std::string& program_path);

/// The user options as lxreader receives them, from the run's option words
/// (`import_option_words`): "progress_file" is dropped with the word after it,
/// "show_axis_system" is dropped (both without regard to case), and "dim2_pmi" follows
/// every word that holds "read_pmi".
std::vector<std::string> reader_options(const std::vector<std::string>& words);

/// Runs lxreader; 1 when it ran and its GCO file exists (a non-zero exit with the file
/// gives completion code 1 and read status 1), else 0 with completion code 13, 14 or 15.
/// A reader that died by a signal counts as one that wrote nothing: what it left under the
/// GCO file's names is removed.
int run_reader(const std::string& program_path, const std::string& input_path);

/// Runs the read leg: names the GCO file, removes what an earlier run left under its
/// names (lxreader is not started, with completion code 15, when one of them is the
/// input, the connection file or the progress file, or cannot be deleted), runs the
/// reader and finds the file. 1 when the completion code is still 0 or 1 afterwards,
/// else 0.
int read_jt_leg(const std::string& program_path, const std::string& input_path);
