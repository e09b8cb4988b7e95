/*
 * Reads characters one at a time with fgetc from a file the caller holds, trimming a CR before a
 * line end.
 */
#include "runtime/text_reader.h"

bool text_reader::next_line(std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(file_)) != EOF) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool text_reader::next_piece(std::string& piece, std::size_t max_chars) {
  piece.clear();
  int c;
  while (piece.size() < max_chars && (c = std::fgetc(file_)) != EOF) {
    // A CR and LF become one LF; after a lone CR the next character is put back and the CR itself
    // is kept.
    if (c == '\r') {
      int next = std::fgetc(file_);
      if (next == '\n') { piece += '\n'; break; }
      if (next != EOF) std::ungetc(next, file_);
    } else if (c == '\n') {
      piece += '\n';
      break;
    }
    piece += static_cast<char>(c);
  }
  return !piece.empty();
}
