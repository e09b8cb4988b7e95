#pragma once
// The outside programs of the front ends' legs: the name of the 3DEXPERIENCE script of
// the latest installed release, the start script of the separate reader or writer
// program, and a run of such a program that appends to the progress file meanwhile.
#include <functional>
#include <optional>
#include <string>

#include "runtime/child_process.h"
#include "runtime/string_list.h"

/// The 3DEXPERIENCE script of the latest release whose "V6R<year>x_INST" variable is set
/// (2013 to 2024): `before` + year + `after`, "2013" when none is set. A set
/// `override_variable` names the script instead.
std::string latest_release_script(const std::string& before, const std::string& after,
                                  const std::string& override_variable);

/// How the "bin" folder is joined to QL_INST.
enum class inst_join {
  always_separator,     ///< a separator is added even when QL_INST ends in one
  separator_if_missing, ///< a separator only when QL_INST does not end in one
};

/// The start script "<program>.cmd" of a separate program: in the "bin" folder under
/// QL_INST, else in the folder QLX_LOAD_LIB names, else in the program's own folder (a
/// relative one taken below the working directory). Writes "Running <program> from
/// [path]" to the info channel. Without a program path the result is empty, "Failed to
/// generate <program> exe name from [NULL]" goes to the error channel and the write
/// status is raised by 1.
std::string find_program_script(const std::string& program_path, const std::string& program, inst_join join);

/// The start script of `program` (find_program_script) when it is a readable file;
/// otherwise the result is nothing and the error channel gets "<program>.cmd : <path> does
/// not exists", or, for a file that is there but cannot be opened, "<program>.cmd : <path>
/// could not be opened: <the system's reason>".
std::optional<std::string> readable_program_script(const std::string& program_path, const std::string& program,
                                                   inst_join join);

/// Says on the error channel why the 3DEXPERIENCE script `name` (`find_inst_file`) cannot
/// be used: "Failed to find V6 Script - try setting <variable>", or, for a script that is
/// there but cannot be opened, "Failed to open V6 Script <path>: <the system's reason>".
void report_v6_script_not_found(const std::string& name, const char* variable);

/// 0 when the child of `words`, started by `command_line`, may start: every word may stand
/// in a child command line, and the line is not too long for its program
/// (`command_line_too_long`). Otherwise the first refusal is reported and the result is
/// `refused_command_result`.
int refuse_command(const std::vector<std::string>& words, const std::string& command_line);

/// The progress-file hand-over: runs the child whose words are `words` (word 0 its
/// script), each word quoted, and lends it the progress file: "Start sub-process ... " and the command line go to the
/// info channel, the progress stream is closed while the child runs, `while_lent` runs
/// when the child has ended (the stream still closed), then in XML form the child's
/// closing tags are dropped and the stream is reopened for appending. A command that may
/// not start (`refuse_command`) is reported, the child is not started, `while_lent` runs
/// with the stream open and the result is `refused_command_result`. Returns how the child
/// ended (`run_child`); a signal or a crash that ended it is reported on the error channel
/// once the stream is back. A progress file that the child removed or replaced by
/// something that is no regular file, or that cannot be reopened, has stopped accepting
/// writes (`progress_file_failed`).
child_end progress_handover(const string_list& words, const std::function<void()>& while_lent = {});

/// Finds the GCO file a leg expects: `name` itself, else `name` with the extension
/// "lxf", else with "jt.gco" (each change announced as "Expected lxf file name ...
/// (updated)" on the info channel). `name` is left at the last name tried; false when no
/// name is a readable file.
bool find_gco_file(std::string& name);
