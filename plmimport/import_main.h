#pragma once
// plmimport's main sequence: one JT-to-3DEXPERIENCE translation from the command line to
// the exit code, with its completion codes, message and report.
#include <string>

#include "runtime/completion_report.h"

/// Runs one translation; returns the completion code (the process exit code).
int import_main(int argc, char** argv);

/// The completion message of `code`. Code 1 has its text only for the option failure; a
/// translation that ran and had read errors prints none, as codes 2 and 3 do.
completion_message import_completion_table(int code, bool option_failure);

/// Prints the message of the current completion code, once per run.
void import_print_completion_message();

/// Writes the completion report and the progress-file footer and closes the stream.
void import_report_completion(const std::string& version);
