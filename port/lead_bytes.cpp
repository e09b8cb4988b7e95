/*
 * Tests a byte against each stored range with both ends included, and sizes a character from that,
 * so a lead byte that ends the text counts as one byte.
 */
#include "port/lead_bytes.h"

namespace port {

bool lead_bytes::is_lead(char c) const {
  const unsigned char b = static_cast<unsigned char>(c);
  for (std::size_t i = 0; i < count_; ++i)
    if (b >= ranges_[i].first && b <= ranges_[i].last) return true;
  return false;
}

std::size_t lead_bytes::char_size(std::string_view text, std::size_t at) const {
  return at + 1 < text.size() && is_lead(text[at]) ? 2 : 1;
}

}  // namespace port
