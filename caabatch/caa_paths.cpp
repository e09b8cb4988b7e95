#include "caabatch/caa_paths.h"

#include "port/env.h"
#include "port/files.h"

int split_path(std::string_view path, path_parts& parts, char sep) {
  parts = path_parts{};
  parts.base = std::string(path);
  if (path.empty()) return -1;
  std::size_t end = path.size();  // the base name ends here (before the extension's '.')
  bool dot_seen = false;
  for (std::size_t i = path.size(); i-- > 0;) {
    const char c = path[i];
    if (c == '.' && !dot_seen) {
      dot_seen = true;
      parts.extension = std::string(path.substr(i + 1));
      end = i;
    } else if (port::is_separator(c, sep) || (i == 1 && port::has_drive(path, sep))) {
      parts.folder = std::string(path.substr(0, i));
      parts.base = std::string(path.substr(i + 1, end - i - 1));
      return 0;
    }
  }
  parts.base = std::string(path.substr(0, end));
  return 0;
}

std::string expand_env_refs(std::string_view text) {
  std::string out;
  std::string name;
  bool open = false;
  for (char c : text) {
    if (!open) {
      if (c == '%') {
        open = true;
        name.clear();
      } else {
        out += c;
      }
    } else if (c == '%') {
      open = false;
      std::optional<std::string> value = port::get_env(name);
      if (value) {
        out += *value;
      } else {
        out += '%';
        out += name;
        out += '%';
      }
    } else {
      name += c;
    }
  }
  return out;
}

int file_exists(const std::string& path) { return port::path_exists(path) ? 1 : 0; }
