#pragma once
// The files of a plmexport run in the run's register. What it reads (the connection and
// configuration files, the JT templates, the rules file) and the confirm file enter
// before the progress file is opened, which never goes over them. The progress file
// enters when it is opened; then the files the run makes itself (the output, its
// read-options and assembly batch files, the read leg's log), which give way to the
// progress file; the GCO file's names once the connection file has given them.
#include <optional>
#include <string>

/// The JT template of a read-leg outcome: QL_JT_TEMPLATE_FILE_HIDDEN for a product
/// without visible data, QL_JT_TEMPLATE_FILE_EMPTY for one without data,
/// QL_JT_TEMPLATE_FILE otherwise; each else its file under QL_INST's "data\jt" folder
/// (template_hidden.jt, template_empty.jt, template.jt). Nothing when neither is set.
std::optional<std::string> jt_template_path(int outcome);

/// The read-options file of the output `output_path`: the path and "_rd_opts". The files
/// made beside a device or a stream go into the temporary folder (`companion_base`).
std::string read_options_path(const std::string& output_path);

/// The assembly batch file beside the output `output_path`: the extension after the last
/// '.' of its file name replaced by "bat", or ".bat" appended to a file name without '.'.
std::string assembly_batch_path(const std::string& output_path);

/// The read leg's log: the progress file's path and "-v6gco"; in the temporary folder
/// under the progress file's base name when the progress file is a device or a stream, or
/// when an earlier run's log there is one that this run may not remove
/// (`port::removal_forbidden`).
std::string read_leg_log_path();

/// Clears the register and enters the files the run reads and the confirm file;
/// `config_path` is the configuration file that was read, if any.
void enter_export_run_files(const std::optional<std::string>& config_path);

/// Enters the output and the files made beside it, once the progress file is open.
void enter_export_output_files();

/// After the output was refused: when `output_path` is another file of the run, that file
/// keeps its entry and the output, never written, leaves the register, so that a confirm
/// file the output named still takes its line.
void release_refused_output(const std::string& output_path);
