#include "platform/text_file.h"

#include "port/files.h"
#include "runtime/text_reader.h"

std::optional<std::vector<std::string>> read_text_lines(const std::string& path) {
  port::unique_file in(port::open_file(path, "r"));
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  text_reader reader(in.get());
  std::string line;
  while (reader.next_line(line)) lines.push_back(line);
  return lines;
}

bool write_text_file(const std::string& path, const std::string& text) {
  port::unique_file out(port::open_file(path, "w"));
  return out && std::fputs(text.c_str(), out.get()) >= 0 && std::fflush(out.get()) == 0;
}
