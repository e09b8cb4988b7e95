#include "caabatch/caa_words.h"

#include "port/files.h"
#include "port/path.h"

namespace {

constexpr std::string_view long_path_prefix = "\\\\?\\";

// The folder of `path` for an identity test: the current folder for a bare name.
std::string folder_of(const std::string& path) {
  if (port::last_separator(path) == std::string::npos) return ".";
  const std::string dir = port::dir_name(path);
  return dir.empty() ? std::string(port::path_sep_text) : dir;
}

}  // namespace

std::string positional_word(const std::vector<std::string>& words, const std::vector<bool>& taken, std::size_t index) {
  return index < words.size() && !taken[index] ? words[index] : std::string();
}

std::string without_long_path_prefix(std::string_view path) {
  if (path.substr(0, long_path_prefix.size()) == long_path_prefix) path.remove_prefix(long_path_prefix.size());
  return std::string(path);
}

bool same_file_name(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const std::string x = without_long_path_prefix(a), y = without_long_path_prefix(b);
  if (x == y || port::same_file(x, y)) return true;
  if (port::path_exists(x) && port::path_exists(y)) return false;
  // A file that is still to be written: the same name in the same folder.
  return port::base_name(x) == port::base_name(y) && port::same_file(folder_of(x), folder_of(y));
}

std::string run_file_collision(const run_files& files) {
  const struct {
    const std::string& first;
    const std::string& second;
    const char* line;  // names the first file
  } pairs[] = {
      {files.output, files.input, "  Output File is the Input File : "},
      {files.progress, files.input, "  Progress File is the Input File : "},
      {files.progress, files.output, "  Progress File is the Output File : "},
      {files.output, files.progress.empty() ? files.default_progress : files.progress,
       "  Output File is the Progress File : "},
      {files.output, files.run_log, "  Output File is the Log File : "},
      {files.progress, files.run_log, "  Progress File is the Log File : "},
  };
  for (const auto& p : pairs)
    if (same_file_name(p.first, p.second)) return p.line + p.first;
  return std::string();
}

bool progress_collides(const run_files& files) {
  for (const std::string* other : {&files.input, &files.output, &files.run_log})
    if (same_file_name(files.progress, *other)) return true;
  return false;
}
