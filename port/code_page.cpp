/*
 * Checks UTF-8 sequence by sequence and, for each text, chooses whether to copy it or pass it to
 * the platform's narrow_to_utf8 or utf8_to_narrow.
 */
#include "port/code_page.h"

namespace port {

// Expects at < text.size(). The lead byte fixes the length and the range of the second byte: for
// E0 80 AF, n = 3 and low = A0, and 80 < A0 returns 0.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut by the end: for "a E2 82" at 1, only 3 - 1 = 2 of the 3 bytes remain.
  if (text.size() - at < n) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (byte(at + k) < 0x80 || byte(at + k) > 0xBF) return 0;
  return n;
}

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = utf8_sequence_length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string to_utf8(std::string_view text, text_encoding from) {
  // Narrow text and invalid UTF-8 both go through narrow_to_utf8.
  if (from == text_encoding::utf8 && is_utf8(text)) return std::string(text);
  return narrow_to_utf8(text);
}

std::string to_narrow(std::string_view text, text_encoding from) {
  if (from == text_encoding::utf8 && is_utf8(text)) return utf8_to_narrow(text);
  return std::string(text);
}

}  // namespace port
