/*
 * Splits, joins and compares path texts by character, not by byte: `next_separator` steps by
 * `lead.char_size`, so a second byte equal to '\\' or '/' is never a separator, and the other
 * splitting functions build on it. Under Windows rules, `windows_resolved` cuts a path at each
 * separator and trims each name as the file system does. `same_name` then compares two such
 * results with `same_text_ignoring_case`. That function folds ASCII itself and leaves other
 * characters to `same_letter_ignoring_case`.
 */
#include "port/path.h"

namespace port {

bool is_separator(char c, char sep) { return c == sep || (sep == '\\' && c == '/'); }

std::size_t next_separator(std::string_view path, std::size_t from, char sep, const lead_bytes& lead) {
  // `i` stays on character starts only if `from` is one; in code page 932, "a\x83\\b" has a
  // two-byte character at 1 that swallows the backslash, so the search ends at npos.
  for (std::size_t i = from; i < path.size(); i += lead.char_size(path, i))
    if (is_separator(path[i], sep)) return i;
  return std::string_view::npos;
}

std::size_t last_separator(std::string_view path, char sep, const lead_bytes& lead) {
  std::size_t last = std::string_view::npos;
  // Each search resumes one past a separator, a one-byte character, so `at + 1` is again a
  // character start.
  for (std::size_t at = next_separator(path, 0, sep, lead); at != std::string_view::npos;
       at = next_separator(path, at + 1, sep, lead))
    last = at;
  return last;
}

bool ends_in_separator(std::string_view path, char sep, const lead_bytes& lead) {
  // A last byte that is the second byte of a character gives a last separator elsewhere:
  // "Z:\\t\x95\x5C" ends in no separator.
  return !path.empty() && last_separator(path, sep, lead) == path.size() - 1;
}

std::string without_trailing_separator(std::string_view path, char sep, const lead_bytes& lead) {
  if (ends_in_separator(path, sep, lead)) path.remove_suffix(1);
  return std::string(path);
}

std::string join_path(std::string_view dir, std::string_view name, char sep, const lead_bytes& lead) {
  std::string out(dir);
  if (!out.empty() && !ends_in_separator(out, sep, lead)) out += sep;
  out += name;
  return out;
}

std::string dir_name(std::string_view path, char sep, const lead_bytes& lead) {
  std::size_t at = last_separator(path, sep, lead);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

std::string base_name(std::string_view path, char sep, const lead_bytes& lead) {
  std::size_t at = last_separator(path, sep, lead);
  // Treating the colon as the separator makes "Z:a.jt" yield "a.jt"; "1:a.jt" has no drive and
  // stays whole.
  if (at == std::string_view::npos && has_drive(path, sep)) at = 1;  // "Z:name" names "name" in drive Z's folder
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

bool has_drive(std::string_view path, char sep) {
  return sep == '\\' && path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool is_rooted(std::string_view path, char sep) {
  return (!path.empty() && is_separator(path[0], sep)) || has_drive(path, sep);
}

}  // namespace port

namespace port {

namespace {

// True for a name of dots only ("." and ".."), which keeps its dots.
bool dots_only(std::string_view name) { return name.find_first_not_of('.') == std::string_view::npos; }

// The last name of a path as Windows resolves it: without its trailing dots and blanks.
// Neither byte is ever the second byte of a character.
std::string_view resolved_last_name(std::string_view name) {
  // "." and ".." would otherwise trim to nothing.
  if (dots_only(name)) return name;
  // "r.jt . ." gives "r.jt"; a name of mixed dots and blanks such as ". " finds npos and becomes
  // empty.
  const std::size_t end = name.find_last_not_of(". ");
  return name.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// A folder's name as Windows resolves it: without one trailing dot.
std::string_view resolved_folder_name(std::string_view name) {
  // Only one dot goes: "out.." resolves to "out.", still another name than "out".
  if (dots_only(name) || !name.ends_with('.')) return name;
  return name.substr(0, name.size() - 1);
}

// `path` resolved by Windows rules, each separator written as `sep_out` (0: as it is).
std::string windows_resolved(std::string_view path, const lead_bytes& lead, char sep_out) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    // Splitting at '\\' also splits at '/', since `is_separator` takes both for a backslash.
    const std::size_t end = next_separator(path, start, '\\', lead);
    const std::string_view name = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end == std::string_view::npos) return out += resolved_last_name(name);
    out += resolved_folder_name(name);
    // With `sep_out` 0 the separator byte found is kept as it was written.
    out += sep_out ? sep_out : path[end];
    start = end + 1;
  }
}

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string resolved_name(std::string_view path, name_rules rules, const lead_bytes& lead) {
  if (rules == name_rules::exact) return std::string(path);
  return windows_resolved(path, lead, 0);
}

bool same_text_ignoring_case(std::string_view a, std::string_view b, const lead_bytes& lead) {
  std::size_t i = 0, k = 0;
  while (i < a.size() && k < b.size()) {
    const std::string_view x = a.substr(i, lead.char_size(a, i));
    const std::string_view y = b.substr(k, lead.char_size(b, k));
    if (x != y) {
      // ASCII is ASCII in every code page; only other letters need the system's table.
      const bool ascii = x.size() == 1 && y.size() == 1 && static_cast<unsigned char>(x[0]) < 0x80 &&
                         static_cast<unsigned char>(y[0]) < 0x80;
      // Two different ASCII bytes match only as letters of one case: '@' and '`' differ by 0x20
      // yet are no letters.
      if (ascii ? !ascii_letter(x[0]) || ascii_upper(x[0]) != ascii_upper(y[0]) : !same_letter_ignoring_case(x, y))
        return false;
    }
    i += x.size();
    k += y.size();
  }
  // Both texts must be used up, so "ab" never equals "abc".
  return i == a.size() && k == b.size();
}

bool same_name(std::string_view a, std::string_view b, name_rules rules, const lead_bytes& lead) {
  if (rules == name_rules::exact) return a == b;
  // Writing both with '\\' makes "out/r.jt" equal "out\\r.jt".
  return same_text_ignoring_case(windows_resolved(a, lead, '\\'), windows_resolved(b, lead, '\\'), lead);
}

bool same_full_name(std::string_view a, std::string_view b, name_rules rules, const lead_bytes& lead) {
  if (a.empty() || b.empty()) return false;
  if (rules == name_rules::exact) return a == b;
  // No resolving here, so trailing dots and blanks still tell the names apart.
  return same_text_ignoring_case(a, b, lead);
}

bool is_device_name(std::string_view path, name_rules rules, const lead_bytes& lead) {
  if (rules == name_rules::exact) return false;
  // With no separator, npos plus one wraps to 0 and the whole path is read.
  std::string_view name = path.substr(last_separator(path, '\\', lead) + 1);
  // Neither a dot, a colon nor a blank is ever the second byte of a character.
  name = name.substr(0, name.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string key;
  // Only ASCII is upper-cased; other bytes stay and match no reserved name.
  for (char c : name) key += ascii_upper(c);
  if (key == "NUL" || key == "CON" || key == "PRN" || key == "AUX") return true;
  // Only one digit from 1 to 9: "COM0" and "COM10" are no devices.
  return key.size() == 4 && (key.starts_with("COM") || key.starts_with("LPT")) && key[3] >= '1' && key[3] <= '9';
}

}  // namespace port
