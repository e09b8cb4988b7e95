#include "caabatch/caa_paths.h"

#include "port/env.h"
#include "port/files.h"

int split_path(std::string_view path, path_parts& parts, char sep, const port::lead_bytes& lead) {
  parts = path_parts{};
  parts.base = std::string(path);
  if (path.empty()) return -1;
  // The folder ends at the last separator, or at the drive of a drive-relative name.
  std::size_t start = 0;  // where the base name begins
  if (const std::size_t at = port::last_separator(path, sep, lead); at != std::string_view::npos) {
    parts.folder = std::string(path.substr(0, at));
    start = at + 1;
  } else if (port::has_drive(path, sep)) {
    parts.folder = std::string(path.substr(0, 1));
    start = 2;
  }
  const std::string_view name = path.substr(start);
  // A dot is never the second byte of a character.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) parts.extension = std::string(name.substr(dot + 1));
  parts.base = std::string(name.substr(0, dot));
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
