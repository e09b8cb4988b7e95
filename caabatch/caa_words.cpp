#include "caabatch/caa_words.h"

#include <filesystem>
#include <system_error>

std::string positional_word(const std::vector<std::string>& words, const std::vector<bool>& taken, std::size_t index) {
  return index < words.size() && !taken[index] ? words[index] : std::string();
}

bool same_file_name(const std::string& input, const std::string& output) {
  if (input.empty() || output.empty()) return false;
  if (input == output) return true;
  std::error_code ec;
  return std::filesystem::equivalent(input, output, ec) && !ec;
}
