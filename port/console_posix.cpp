/*
 * On POSIX the narrow text goes out unchanged; a short write counts as failure.
 */
#include "port/console.h"

namespace port {

bool write_console(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

}  // namespace port
