#pragma once
// The names a child program is to write, cleared before it starts: a file that an earlier
// run left under such a name is never taken as this run's output. The same clearing
// removes what a child that died by a signal left behind. A name that is one of the files
// the run must keep (its input, the connection file, the progress file, the JT
// templates), by any spelling or link, is never removed.
#include <string>
#include <vector>

/// A file the run must keep, and what messages call it.
struct kept_file {
  std::string role;  ///< such as "connection file"
  std::string path;
};

/// The kept file that `path` names by file identity (the same path, another spelling or
/// a link); nothing when it names none of them or nothing exists there.
const kept_file* kept_file_at(const std::string& path, const std::vector<kept_file>& keep);

/// `name` and the two other names a GCO file may take: its extension replaced by "lxf"
/// and by "jt.gco".
std::vector<std::string> gco_file_forms(const std::string& name);

/// Removes the files under `names`: each is deleted with "Delete <name>" on the info
/// channel; a folder is no output and stays. A name that is a kept file stays as it is
/// ("Error - <name> is the <role> - left as it is" on the error channel), and so does a
/// file that cannot be deleted ("Error - could not delete <name>"). True when no name
/// holds a file afterwards, so that whatever is found there later is a child's own.
bool clear_output(const std::vector<std::string>& names, const std::vector<kept_file>& keep);
