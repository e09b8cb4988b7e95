#pragma once
// The configuration-file words that an option parser reads before its command line.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Finds and reads the configuration file of a front end. The words from `first` to the
/// last but one are searched for "QL_CFILE" or "ql_cfile": the word after the last such
/// keyword names the file (or a directory holding "ql_cfile.<code>"); without one the
/// runtime's default search applies. `config_path` receives the file that was read, or
/// nothing. A file that cannot be processed prints "Error: processing config file %s"
/// and gives no words.
std::vector<std::string> read_config_words(std::span<const std::string_view> words, std::size_t first,
                                           const std::string& code, std::optional<std::string>& config_path);

/// One call of a front end's option passes over words[first...].
using option_call = std::function<void(std::span<const std::string_view> words, std::size_t first)>;

/// The order of a front end's top-level parse: the configuration file's words (found as
/// `read_config_words` finds them) as a call of their own from word 0, then the command
/// line from word `first`. Each call marks the latest channel as shown, as every call of
/// the parsers does. Returns the configuration file's words as the children get them:
/// without a keyword whose value words the file's end left missing, which the parse
/// took without its value (it never takes a word of the command line).
std::vector<std::string> parse_config_then_command_line(std::span<const std::string_view> words, std::size_t first,
                                    const std::string& code, std::optional<std::string>& config_path,
                                    const option_call& call);

/// The option words a front end hands to its children, as the parse kept them: the
/// configuration file's (as `parse_config_then_command_line` returns them) and the
/// command line's, two lists, so that a keyword of one never takes a word of the other
/// as its value.
struct option_word_lists {
  std::vector<std::string> config;
  std::vector<std::string> command_line;

  bool empty() const { return config.empty() && command_line.empty(); }
  /// Both lists, the configuration file's first.
  std::vector<std::string> joined() const;
};

/// The option word lists of a run: `config` and the command line's words from `first` on.
option_word_lists option_words(const std::vector<std::string>& config, const std::vector<std::string>& args,
                               std::size_t first);
