/*
 * Byte-wise text helpers; only the ASCII letters A to Z are folded, so bytes of 128 or more
 * compare as they are.
 */
#include "runtime/text_utils.h"

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void to_lower_ascii(std::string& text) {
  for (char& c : text) c = lower(c);
}

void strip_control_chars(std::string& text) {
  std::erase_if(text, [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // Tab (9) is removed, while DEL (127) is kept.
    return u < 32 || u >= 128;
  });
}

int replace_extension(std::string& path, std::string_view extension) {
  if (path.empty() || extension.empty()) return 0;
  // The dot may sit in a directory name: "C:\dir.old\part" becomes "C:\dir.gco".
  std::size_t dot = path.rfind('.');
  if (dot != std::string::npos) path.erase(dot);
  path += '.';
  path += extension;
  return 1;
}

int equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return 0;
  return 1;
}

int contains_text(std::string_view text, std::string_view pattern) {
  // An empty text returns 0 before find runs, so not even an empty pattern is found in it.
  if (text.empty() || pattern.size() > text.size()) return 0;
  return text.find(pattern) != std::string_view::npos ? 1 : 0;
}
