#pragma once
// The configuration file "ql_cfile." + the program's two-letter code: further arguments
// read before the command line, so that the command line wins.
//
// Each line gives one or two arguments: its first word, and the rest of the line (blanks
// inside kept) when there is any. Lines are read in pieces of at most 511 characters; a
// longer line counts as several. Leading blanks are skipped, trailing blanks dropped,
// and a line whose first character is '*' is a comment. Only the blank separates.
#include <optional>
#include <string>
#include <vector>

/// Pieces of a configuration-file line.
inline constexpr std::size_t cfile_piece_chars = 511;

/// Resolves `name` (a file or a directory holding "ql_cfile.<code>") to an existing
/// configuration file; nothing when there is none.
std::optional<std::string> find_cfile(const std::optional<std::string>& name, const std::string& code);

/// Finds the configuration file (the given path, then QL_CFILE, the current directory and
/// HOME) and reads its arguments. `path` is replaced by the file found (or nothing).
/// Returns 0 (with no arguments when no file was found or it cannot be opened), 102 out
/// of memory or 103 when the file cannot be rewound. A file that is there but cannot be
/// opened is said on the console: "Configuration file <path> could not be opened: <the
/// system's reason>".
int read_cfile_args(std::optional<std::string>& path, const std::string& code, std::vector<std::string>& args);

/// The arguments of one configuration-file piece.
void cfile_line_args(std::string piece, std::vector<std::string>& args);
