/*
 * Reads and writes whole text files through port's file handles for the simulated programs.
 * Writing and appending both end in write_and_close, which turns a failed open or close into false
 * so that a caller can end with its I/O exit code. Reading splits lines with text_reader.
 */
#include "platform/text_file.h"

#include <cstdio>
#include <utility>

#include "port/files.h"
#include "runtime/text_reader.h"

namespace {

// Writes `text` into `out` and closes it: false when the file did not open, or a write or
// the close failed.
bool write_and_close(port::unique_file out, const std::string& text) {
  if (!out) return false;
  std::fputs(text.c_str(), out.get());
  // close_file takes over the moved handle, and its result is what this returns.
  return port::close_file(std::move(out));
}

}  // namespace

std::optional<std::vector<std::string>> read_text_lines(const std::string& path) {
  // An unopenable file gives nothing; an empty file gives an empty vector.
  port::unique_file in(port::open_file(path, "r"));
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  text_reader reader(in.get());
  std::string line;
  while (reader.next_line(line)) lines.push_back(line);
  return lines;
}

bool write_text_file(const std::string& path, const std::string& text, file_creation creation) {
  // With anew, the file is made through create_file_anew; with follow, a plain "w" open empties
  // the file at the name.
  return write_and_close(port::unique_file(creation == file_creation::anew ? port::create_file_anew(path, "w")
                                                                           : port::open_file(path, "w")),
                         text);
}

bool append_text_file(const std::string& path, const std::string& text) {
  return write_and_close(port::unique_file(port::open_file(path, "a")), text);
}
