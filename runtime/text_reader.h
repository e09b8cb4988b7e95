#pragma once
// Reading text files line by line, or in pieces of a fixed number of characters where a
// file format defines its lines that way. A CR before a line end is dropped on every
// platform, so files written on Windows read the same everywhere.
#include <cstdio>
#include <string>

class text_reader {
 public:
  /// Reads from `file`, which stays owned by the caller.
  explicit text_reader(std::FILE* file) : file_(file) {}

  /// The next whole line without its line end; false at the end of the file.
  bool next_line(std::string& line);

  /// The next piece of at most `max_chars` characters: up to and including the next line
  /// end, or the first `max_chars` characters of a longer line (the rest comes as the
  /// next piece). False at the end of the file.
  bool next_piece(std::string& piece, std::size_t max_chars);

 private:
  std::FILE* file_;
};
