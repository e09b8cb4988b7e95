/*
 * Finds the configuration file and turns its lines into arguments. `find_cfile` resolves a single
 * candidate. `read_cfile_args` tries the candidates in order and reads the first file found in
 * bounded pieces, and `cfile_line_args` splits each piece.
 */
#include "runtime/cfile.h"

#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/progress.h"
#include "runtime/text_reader.h"

// Trailing blanks go before the trailing separator, so "dir/  " becomes "dir" and then "dir" +
// separator + "ql_cfile.YA" for code "YA". An absent, empty or nonexistent name gives nothing.
std::optional<std::string> find_cfile(const std::optional<std::string>& name, const std::string& code) {
  if (!name) return std::nullopt;
  std::string path = *name;
  while (!path.empty() && path.back() == ' ') path.pop_back();
  path = port::without_trailing_separator(path);
  if (path.empty() || !port::path_exists(path)) return std::nullopt;
  std::string candidate = port::is_directory(path) ? path + port::path_sep + "ql_cfile." + code : path;
  if (!port::path_exists(candidate)) return std::nullopt;
  return candidate;
}

// The piece is taken by value because trailing blanks, CR and LF are stripped from it. Only a
// blank separates the words: "a\tb c" gives "a\tb" and "c".
void cfile_line_args(std::string piece, std::vector<std::string>& args) {
  while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\n' || piece.back() == '\r'))
    piece.pop_back();
  std::size_t start = piece.find_first_not_of(' ');
  if (start == std::string::npos || piece[start] == '*') return;
  std::size_t end = piece.find(' ', start);
  args.push_back(piece.substr(start, end == std::string::npos ? std::string::npos : end - start));
  if (end == std::string::npos) return;
  std::size_t rest = piece.find_first_not_of(' ', end);
  if (rest != std::string::npos) args.push_back(piece.substr(rest));
}

int read_cfile_args(std::optional<std::string>& path, const std::string& code, std::vector<std::string>& args) {
  // Cleared first, so stale arguments go even when no file is found.
  args.clear();
  std::optional<std::string> found = find_cfile(path, code);
  if (!found) found = find_cfile(port::get_env("QL_CFILE"), code);
  if (!found) {
    std::string cwd = port::current_directory();
    // The current directory is tried only when it is known and no longer than a piece.
    if (!cwd.empty() && cwd.size() <= cfile_piece_chars) found = find_cfile(cwd, code);
  }
  if (!found) found = find_cfile(port::get_env("HOME"), code);
  // The caller learns which file was used, or that none was.
  path = found;
  if (!found) return 0;

  port::unique_file file(port::open_file(*found, "r"));
  if (!file) {
    // The console line is printed only when a reason can be given.
    if (const std::optional<std::string> why = port::open_failure_reason(*found))
      msg_screen("Configuration file %s could not be opened: %s\n", found->c_str(), why->c_str());
    return 0;
  }
  text_reader reader(file.get());
  std::string piece;
  while (reader.next_piece(piece, cfile_piece_chars)) cfile_line_args(piece, args);
  return 0;
}
