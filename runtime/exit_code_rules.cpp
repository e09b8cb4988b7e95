/*
 * Reads a site's log-rules file piece by piece and fills a customer_status from the exit-code line
 * matching a completion code. lookup_exit_code compares each piece's code through rule_code_field,
 * then copies status and message with take_status_fields. Its callback's return decides whether
 * reading goes on.
 */
#include "runtime/exit_code_rules.h"

#include <string_view>

#include "port/files.h"
#include "runtime/text_number.h"
#include "runtime/text_reader.h"

void take_status_fields(const std::string& line, customer_status& out) {
  const std::size_t first = line.find(',');
  if (first == std::string::npos) return;
  out.status = text_integer(std::string_view(line).substr(first + 1));
  const std::size_t second = line.find(',', first + 1);
  if (second == std::string::npos) return;
  std::string msg = line.substr(second + 1);
  const std::size_t lead = msg.find_first_not_of(' ');
  msg.erase(0, lead == std::string::npos ? msg.size() : lead);
  if (!msg.empty() && msg.back() == '\n') msg.pop_back();
  out.message = msg;
}

void for_each_rules_piece(const std::string& path, const std::function<bool(const std::string&)>& use) {
  port::unique_file file(port::open_file(path, "r"));
  if (!file) return;
  text_reader reader(file.get());
  std::string piece;
  while (reader.next_piece(piece, log_rules_piece_chars)) {
    // A blank line's piece is too short, and a '#' first marks a comment.
    if (piece.size() < 2 || piece[0] == '#') continue;
    if (!use(piece)) return;
  }
}

std::string rule_code_field(const std::string& line, std::size_t key_end) {
  const std::size_t comma = line.find(',', key_end);
  return line.substr(key_end, comma == std::string::npos ? std::string::npos : comma - key_end);
}

void lookup_exit_code(const std::string& path, int completion_code, customer_status& out) {
  for_each_rules_piece(path, [completion_code, &out](const std::string& line) {
    const std::size_t key = line.find("QLExitCode");
    if (key == std::string::npos) return true;
    // Key "QLExitCode" is 10 characters: for "rule QLExitCode 7 ,9,..." the field is " 7 ", read
    // as 7.
    const std::string code_field = rule_code_field(line, key + 10);
    if (text_integer(code_field) != completion_code) return true;
    const bool provisional = code_field.find("unknown") != std::string::npos ||
                             code_field.find("UNKNOWN") != std::string::npos;
    take_status_fields(line, out);
    // A field holding "unknown" or "UNKNOWN" keeps the search going, so a later match overwrites
    // it. Any other match ends the search, even one without a comma that sets nothing.
    return provisional;
  });
}
