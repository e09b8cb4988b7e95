#include "port/code_page.h"

#include <cstdint>
#include <cstring>

// The system's texts are UTF-8, and so is what the shell reads from a script.

namespace port {

std::string narrow_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // A run of ASCII stays as it is, at once.
      std::size_t end = i + 1;
      for (std::uint64_t eight; end + 8 <= text.size(); end += 8) {
        std::memcpy(&eight, text.data() + end, 8);
        if ((eight & 0x8080808080808080u) != 0) break;
      }
      while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
      out.append(text.substr(i, end - i));
      i = end - 1;
      continue;
    }
    const std::size_t n = utf8_sequence_length(text, i);
    if (n > 0) {
      out.append(text.substr(i, n));
      i += n - 1;
    } else {
      // Latin-1: the character of the byte's own value.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string utf8_to_narrow(std::string_view text) { return std::string(text); }

std::optional<std::string> narrow_to_batch_file(std::string_view text) { return std::string(text); }

}  // namespace port
