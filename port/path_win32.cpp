/*
 * Compares two narrow letters of the ANSI code page with case ignored: identical bytes match at
 * once, otherwise each is widened to UTF-16 and the wide forms are compared ordinally.
 */
#include "port/path.h"

#include <windows.h>

#include <string>

namespace port {

namespace {

// The UTF-16 form of the character `c` of the ANSI code page.
std::wstring wide_letter(std::string_view c) {
  const int size = static_cast<int>(c.size());
  // With no buffer, the call returns only the number of UTF-16 units needed.
  const int n = MultiByteToWideChar(CP_ACP, 0, c.data(), size, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, c.data(), size, out.data(), n);
  return out;
}

}  // namespace

bool same_letter_ignoring_case(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // A letter that fails to convert widens to an empty text, so it matches only a byte-identical
  // letter.
  const std::wstring x = wide_letter(a), y = wide_letter(b);
  return !x.empty() && !y.empty() &&
         CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()), TRUE) ==
             CSTR_EQUAL;
}

}  // namespace port
