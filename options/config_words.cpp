#include "options/config_words.h"

#include "options/option_engine.h"
#include "runtime/cfile.h"

std::vector<std::string> read_config_words(std::span<const std::string_view> words, std::size_t first,
                                           const std::string& code, std::optional<std::string>& config_path) {
  config_path.reset();
  for (std::size_t i = first; i + 1 < words.size(); ++i)
    if (words[i] == "QL_CFILE" || words[i] == "ql_cfile") config_path = std::string(words[i + 1]);

  std::vector<std::string> args;
  if (read_cfile_args(config_path, code, args) != 0) {
    print_option_message("Error: processing config file %s\n", config_path.value_or(""));
    args.clear();
  }
  return args;
}
