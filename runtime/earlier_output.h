#pragma once
// The names a child program is to write, cleared before it starts: a file that an earlier
// run left under such a name is never taken as this run's output. The same clearing
// removes what a child that died by a signal left behind. A name that is another file of
// the run's register (its input, the connection file, the progress file, the JT
// templates ...), by any spelling or link, is never removed.
#include <string>
#include <vector>

/// `name` and the two other names a GCO file may take: its extension replaced by "lxf"
/// and by "jt.gco".
std::vector<std::string> gco_file_forms(const std::string& name);

/// Removes the files under `names`, the run's files of `role`: each is deleted with
/// "Delete <name>" on the info channel; a folder, a device or a pipe is no output and
/// stays. A name that is a file of another role in the register stays as it is ("Error -
/// <name> is the <role> - left as it is" on the error channel), and so does a file that
/// cannot be deleted ("Error - could not delete <name>"), and so does one whose full name
/// lost a letter (`port::lost_letter_folder`: "Error - <lost_letter_text> - left as it
/// is"), whatever stands there. True when no name holds a file afterwards, so that
/// whatever is found there later is a child's own.
bool clear_output(const std::vector<std::string>& names, const std::string& role);
