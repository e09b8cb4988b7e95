/*
 * Builds caaexport's argument list from its configuration file. caa_read_cfile_args finds the file
 * through find_cfile and reads it with text_reader in pieces of at most cfile_piece_chars
 * characters. Each piece is trimmed and filtered, then has its first %NAME% reference expanded
 * through CATGetEnvValue. The words are collected in a local list and moved into `args` only after
 * the whole file is read, so a failed read leaves `args` empty rather than half filled.
 */
#include "caabatch/caa_cfile.h"

#include <new>

#include "platform/caa/CATSysServices.h"
#include "port/files.h"
#include "runtime/cfile.h"
#include "runtime/text_reader.h"

// Passes straight through to the runtime's find_cfile, so file and folder lookup follow its rules.
std::optional<std::string> caa_find_cfile(const std::optional<std::string>& path, const std::string& code) {
  return find_cfile(path, code);
}

namespace {

// Replaces the first %NAME% of `arg` by the value of NAME when it is set with a value.
void expand_first_reference(std::string& arg) {
  const std::size_t open = arg.find('%');
  if (open == std::string::npos) return;
  const std::size_t close = arg.find('%', open + 1);
  if (close == std::string::npos) return;
  std::string value;
  // A nonzero result (variable not set) or an empty value leaves the text as written. With
  // QL_CAA_WORK=D:\w, "%QL_CAA_WORK%\%QL_CAA_WORK%" becomes "D:\w\%QL_CAA_WORK%", because only the
  // first pair of '%' is looked at.
  if (CATGetEnvValue(arg.substr(open + 1, close - open - 1).c_str(), value) != 0 || value.empty()) return;
  arg.replace(open, close - open + 1, value);
}

}  // namespace

int caa_read_cfile_args(std::optional<std::string>& path, const std::string& code, std::vector<std::string>& args) {
  // Kept before the clear; a list without words gives an empty program name.
  const std::string program = args.empty() ? std::string() : args.front();
  args.clear();
  path = caa_find_cfile(path, code);
  if (!path) return 0;
  port::unique_file file(port::open_file(*path, "r"));
  if (!file) return 0;
  try {
    std::vector<std::string> words{program};
    text_reader reader(file.get());
    std::string piece;
    bool first = true;
    while (reader.next_piece(piece, cfile_piece_chars)) {
      while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\n')) piece.pop_back();
      const bool first_line = first;
      first = false;
      // `first` is true only for the first piece, so a TYPE2 further down stays an argument.
      if (first_line && (piece == "TYPE2" || piece == "type2")) continue;
      const std::size_t start = piece.find_first_not_of(' ');
      // Only ' ' counts as blank here, so a line that starts with a TAB stays an argument.
      if (start == std::string::npos || piece[start] == '#' || piece[start] == '*') continue;
      std::string arg = piece.substr(start);
      expand_first_reference(arg);
      words.push_back(std::move(arg));
    }
    args = std::move(words);
  } catch (const std::bad_alloc&) {
    args.clear();
    // The words read so far are dropped, so the caller never sees a partial list.
    return 102;
  }
  return 0;
}
