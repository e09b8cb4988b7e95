/*
 * Returns the word at a position only when no keyword took it, and strips one extended-length
 * prefix from a path.
 */
#include "caabatch/caa_words.h"

namespace {

constexpr std::string_view long_path_prefix = "\\\\?\\";

}  // namespace

std::string positional_word(const std::vector<std::string>& words, const std::vector<bool>& taken, std::size_t index) {
  return index < words.size() && !taken[index] ? words[index] : std::string();
}

std::string without_long_path_prefix(std::string_view path) {
  // Strips only once, so a doubled prefix keeps its second copy.
  if (path.substr(0, long_path_prefix.size()) == long_path_prefix) path.remove_prefix(long_path_prefix.size());
  return std::string(path);
}
