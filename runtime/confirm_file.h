#pragma once
// The confirm file: one status line per run, appended to "ql_confirm<N>" in the TEMP
// folder, for a caller that waits for the translation.

/// The confirm code of the run, from the read and write status of `g_completion`.
int confirm_code();

#include <optional>
#include <string>

/// The confirm file of `number`: TEMP, the separator and "ql_confirm<N>"; nothing when
/// TEMP is unset or empty.
std::optional<std::string> confirm_path_of(int number);

/// Appends the confirm code to the confirm file of `number`: 0 (also for a number of 0
/// or less, which writes nothing), or -1 when TEMP is unset or empty, the confirm file is
/// another file of the run's register ("Error - confirm file ... is the ... - not
/// written"), or the line could not be written (file, write or close); each is said on
/// standard error, naming the file.
int write_confirm_file(int number);
