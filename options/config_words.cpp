/*
 * Reads the option words of a configuration file named by a QL_CFILE keyword, or found by the
 * runtime's default search, and runs a caller-supplied option pass over them before the command
 * line. It returns the file's words that are passed on. option_word_lists keeps the file's words
 * and the command line's words apart, and can join them with the file's first.
 */
#include "options/config_words.h"

#include "options/option_engine.h"
#include "runtime/cfile.h"
#include "runtime/progress.h"

std::vector<std::string> read_config_words(std::span<const std::string_view> words, std::size_t first,
                                           const std::string& code, std::optional<std::string>& config_path) {
  config_path.reset();
  // Stopping at i + 1 < size keeps a keyword in the last word from reading past the end. A later
  // keyword overwrites an earlier one, so the last wins.
  for (std::size_t i = first; i + 1 < words.size(); ++i)
    if (words[i] == "QL_CFILE" || words[i] == "ql_cfile") config_path = std::string(words[i + 1]);

  std::vector<std::string> args;
  // Any nonzero result counts as failure, and partly read words are cleared, so a bad file
  // contributes nothing.
  if (read_cfile_args(config_path, code, args) != 0) {
    print_option_message("Error: processing config file %s\n", config_path.value_or(""));
    args.clear();
  }
  return args;
}

std::vector<std::string> parse_config_then_command_line(std::span<const std::string_view> words, std::size_t first,
                                                        const std::string& code,
                                                        std::optional<std::string>& config_path,
                                                        const option_call& call) {
  const std::vector<std::string> config = read_config_words(words, first, code, config_path);
  std::vector<std::string> handed_on;
  if (!config.empty()) {
    const std::vector<std::string_view> config_words(config.begin(), config.end());
    g_progress.last_shown = 1;
    // Created before the configuration call and queried only after it. Indices it holds then are
    // left out of the returned words.
    const unfinished_keywords unfinished;
    call(config_words, 0);
    for (std::size_t i = 0; i < config.size(); ++i)
      if (!unfinished.holds(i)) handed_on.push_back(config[i]);
  }
  // The command line is parsed even when the file gave nothing, and always after the file, so its
  // settings land last.
  call(words, first);
  return handed_on;
}

std::vector<std::string> option_word_lists::joined() const {
  std::vector<std::string> words = config;
  words.insert(words.end(), command_line.begin(), command_line.end());
  return words;
}

option_word_lists option_words(const std::vector<std::string>& config, const std::vector<std::string>& args,
                               std::size_t first) {
  option_word_lists lists{.config = config, .command_line = {}};
  // When first is at or past the end of args, command_line stays empty and no iterator beyond end
  // is formed.
  if (args.size() > first) lists.command_line.assign(args.begin() + static_cast<std::ptrdiff_t>(first), args.end());
  return lists;
}
