#include "port/path.h"

namespace port {

bool is_separator(char c, char sep) { return c == sep || (sep == '\\' && c == '/'); }

std::size_t last_separator(std::string_view path, char sep) {
  for (std::size_t i = path.size(); i-- > 0;)
    if (is_separator(path[i], sep)) return i;
  return std::string_view::npos;
}

std::string join_path(std::string_view dir, std::string_view name, char sep) {
  std::string out(dir);
  if (!out.empty() && !is_separator(out.back(), sep)) out += sep;
  out += name;
  return out;
}

std::string dir_name(std::string_view path, char sep) {
  std::size_t at = last_separator(path, sep);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

std::string base_name(std::string_view path, char sep) {
  std::size_t at = last_separator(path, sep);
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

}  // namespace port
