#pragma once
// The configuration file of caaexport: "ql_cfile" and a file (or a folder holding
// "ql_cfile.<code>") as the first words replace the whole argument list by the file's
// lines.
//
// Every line gives one argument, the whole line from its first non-blank character, with
// its trailing blanks cut (only the blank counts; a TAB is part of the argument). Lines
// whose first non-blank character is '#' or '*' are comments, blank lines are skipped,
// and a first line reading exactly "TYPE2" or "type2" is skipped. The first %NAME%
// reference of an argument is replaced by the variable's value when it has one. Lines
// are read in pieces of at most 511 characters; a longer line gives several arguments.
#include <optional>
#include <string>
#include <vector>

/// The program code of caaexport's configuration file.
inline constexpr const char* caaexport_cfile_code = "Ei";

/// The configuration file that `path` names (a file, or a folder holding
/// "ql_cfile.<code>"; trailing blanks and one trailing separator ignored); nothing when
/// there is none.
std::optional<std::string> caa_find_cfile(const std::optional<std::string>& path, const std::string& code);

/// Replaces `args` (in: the program's own words, of which only the first, the program
/// name, is kept) by the program name and the file's arguments. `path` (in: the word
/// after "ql_cfile") becomes the file found, or nothing. Returns 0; `args` is then empty
/// when no file was found or it cannot be opened. Returns 102 (and empty `args`) when
/// memory runs out.
int caa_read_cfile_args(std::optional<std::string>& path, const std::string& code, std::vector<std::string>& args);
