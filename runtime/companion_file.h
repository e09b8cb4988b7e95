#pragma once
// Where the files that a run makes beside another file go.
//
// A run makes some files beside a file it writes, named after it: beside the output its
// read options ("_rd_opts") and assembly batch file, beside the progress file the read
// leg's log ("-v6gco") and the CAA summary (".summary"). Beside a regular file (or where
// nothing stands yet) they are named after the file's own name. Beside a device or a
// stream of the process's own (`/dev/null`, `/dev/stdout`, `NUL`) no file is ever made:
// they go into the temporary folder, named after the file's base name.
#include <string>

/// The name that the files made beside `file` are named after (see above): `file` itself,
/// or, when it is a device or a stream, its base name in `temp_folder`.
std::string companion_base(const std::string& file, const std::string& temp_folder);
