#include "runtime/exit_code_rules.h"

#include <cstdlib>

#include "port/files.h"
#include "runtime/text_reader.h"

void take_status_fields(const std::string& line, customer_status& out) {
  const std::size_t first = line.find(',');
  if (first == std::string::npos) return;
  out.status = std::atoi(line.c_str() + first + 1);
  const std::size_t second = line.find(',', first + 1);
  if (second == std::string::npos) return;
  std::string msg = line.substr(second + 1);
  const std::size_t lead = msg.find_first_not_of(' ');
  msg.erase(0, lead == std::string::npos ? msg.size() : lead);
  if (!msg.empty() && msg.back() == '\n') msg.pop_back();
  out.message = msg;
}

void lookup_exit_code(const std::string& path, int completion_code, customer_status& out) {
  port::unique_file file(port::open_file(path, "r"));
  if (!file) return;
  text_reader reader(file.get());
  std::string line;
  while (reader.next_piece(line, log_rules_piece_chars)) {
    if (line.size() < 2 || line[0] == '#') continue;
    std::size_t key = line.find("QLExitCode");
    if (key == std::string::npos) continue;
    const std::size_t code_start = key + 10;
    std::size_t code_end = line.find(',', code_start);
    std::string code_field = line.substr(code_start, code_end == std::string::npos ? std::string::npos
                                                                                   : code_end - code_start);
    if (std::atoi(code_field.c_str()) != completion_code) continue;
    const bool provisional = code_field.find("unknown") != std::string::npos ||
                             code_field.find("UNKNOWN") != std::string::npos;
    take_status_fields(line, out);
    if (!provisional) break;
  }
}
