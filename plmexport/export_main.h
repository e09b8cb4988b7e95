#pragma once
// plmexport's main sequence: one 3DEXPERIENCE-to-JT translation from the command line
// to the exit code, with its completion codes, message and report.
#include <string>
#include <vector>

#include "runtime/completion_report.h"

/// Runs one translation; returns the completion code (the process exit code).
int export_main(int argc, char** argv);

/// The completion message of `code`.
completion_message export_completion_table(int code);

/// Prints the message of the current completion code, once per run.
void export_print_completion_message();

/// Writes the completion report and the progress-file footer and closes the stream.
void export_report_completion(const std::vector<std::string>& args, const std::string& version);

/// Copies the JT template that fits the read-leg outcome to `output_path`, whole or not
/// at all. When no template reaches the output, what an earlier run left at the output
/// path is removed, and the run ends with code 15 as a failed writer: after a read that
/// found no (visible) data on every such road (none named, a missing, unreadable or
/// non-regular template, a failed copy, an output that is another file of the run or a
/// device); after a failed read only when a template could not be copied (without one the
/// read's own code stays).
void substitute_jt_template(int outcome, const std::string& output_path);
