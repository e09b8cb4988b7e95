#pragma once
// Customer exit codes: a site's log-rules file (named by QL_ZEMA_LOG_PROCESS_FILE) may
// give, for each completion code, a customer status number and a message. Lines are
// read in pieces of at most 255 characters; an exit-code line holds "QLExitCode", the
// code after the key, then ",status,message".
#include <functional>
#include <string>

/// The customer status of a run: printed when `status` is 0 or more, the message when it
/// is longer than one character.
struct customer_status {
  int status = -1;
  std::string message;
};

/// Pieces of a log-rules line.
inline constexpr std::size_t log_rules_piece_chars = 255;

/// Calls `use` with every piece of the rules file at `path` that is at least two
/// characters long and no '#' comment, until `use` returns false. Nothing when the file
/// cannot be opened.
void for_each_rules_piece(const std::string& path, const std::function<bool(const std::string&)>& use);

/// The code field of a rules line: the text after the key that ends at `key_end`, up to
/// the next ',' (or the end of the line).
std::string rule_code_field(const std::string& line, std::size_t key_end);

/// Takes the customer status of a matching rules line: the number after its first ','
/// (when it has one) and the message after its second ',' (when it has one), without its
/// leading blanks and one final line feed.
void take_status_fields(const std::string& line, customer_status& out);

/// Fills `out` from the rules file at `path` for `completion_code`; leaves it untouched
/// when the file cannot be opened or holds no matching line.
void lookup_exit_code(const std::string& path, int completion_code, customer_status& out);
