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
  if (at == std::string_view::npos && has_drive(path, sep)) at = 1;  // "Z:name" names "name" in drive Z's folder
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

bool has_drive(std::string_view path, char sep) {
  return sep == '\\' && path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace port

namespace port {

namespace {

// Under Windows rules: `name` without the trailing dots and blanks that Windows drops; a
// name of dots only ("." and "..") stays.
std::string_view without_trailing_dots_and_blanks(std::string_view name) {
  if (name.find_first_not_of('.') == std::string_view::npos) return name;
  const std::size_t end = name.find_last_not_of(". ");
  return name.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// The capital of a code page 1252 letter, as the file system folds it; other bytes as
// they are.
unsigned char folded(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // s with caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z with caron
    case 0xFF: return 0x9F;  // y with diaeresis
    default: return c;
  }
}

// The text by which Windows rules compare `path`: resolved names, one separator, capitals.
std::string windows_key(std::string_view path) {
  std::string key;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end], '\\')) ++end;
    for (char c : without_trailing_dots_and_blanks(path.substr(start, end - start)))
      key += static_cast<char>(folded(static_cast<unsigned char>(c)));
    if (end == path.size()) return key;
    key += '\\';
    start = end + 1;
  }
}

}  // namespace

std::string resolved_name(std::string_view path, name_rules rules) {
  if (rules == name_rules::exact) return std::string(path);
  std::string out;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end], '\\')) ++end;
    out += without_trailing_dots_and_blanks(path.substr(start, end - start));
    if (end == path.size()) return out;
    out += path[end];
    start = end + 1;
  }
}

bool same_name(std::string_view a, std::string_view b, name_rules rules) {
  if (rules == name_rules::exact) return a == b;
  return windows_key(a) == windows_key(b);
}

bool same_full_name(std::string_view a, std::string_view b, name_rules rules) {
  if (a.empty() || b.empty() || a.size() != b.size()) return false;
  if (rules == name_rules::exact) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (folded(static_cast<unsigned char>(a[i])) != folded(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool is_device_name(std::string_view path, name_rules rules) {
  if (rules == name_rules::exact) return false;
  std::string_view name = path.substr(last_separator(path, '\\') + 1);
  name = name.substr(0, name.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string key;
  for (char c : name) key += static_cast<char>(folded(static_cast<unsigned char>(c)));
  if (key == "NUL" || key == "CON" || key == "PRN" || key == "AUX") return true;
  return key.size() == 4 && (key.starts_with("COM") || key.starts_with("LPT")) && key[3] >= '1' && key[3] <= '9';
}

}  // namespace port
