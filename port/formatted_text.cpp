/*
 * Fills a printf format in two vsnprintf passes, one that measures and one that writes, each on
 * its own copy of the argument list.
 */
#include "port/formatted_text.h"

#include <cstdio>

namespace port {

std::optional<std::string> formatted_text(const char* format, std::va_list args) {
  std::va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return std::nullopt;
  // The extra byte holds the null that vsnprintf writes: "%d" with 42 measures 2, fills 3 bytes
  // and is cut back to 2.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::va_list fill;
  va_copy(fill, args);
  std::vsnprintf(text.data(), text.size(), format, fill);
  va_end(fill);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace port
