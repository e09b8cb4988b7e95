/*
 * Formats printf-style arguments into one string and hands it whole to write_console.
 */
#include "port/console.h"

#include <cstdarg>
#include <optional>
#include <string>

#include "port/formatted_text.h"

namespace port {

int console_printf(std::FILE* stream, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::optional<std::string> text = formatted_text(format, args);
  va_end(args);
  if (!text) return -1;
  // The result counts formatted bytes, even where the console received them as letters.
  return write_console(stream, *text) ? static_cast<int>(text->size()) : -1;
}

}  // namespace port
