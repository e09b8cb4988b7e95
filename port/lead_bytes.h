#pragma once
// The characters of a narrow text. In the double-byte code pages of Windows (932, 936, 949
// and 950) a character is one byte, or a lead byte and the byte after it, and that second
// byte may be any of 0x40 to 0xFE: '\\' (0x5C), '|' (0x7C) and the ASCII letters among
// them ("表" is 95 5C in code page 932). Such a text is read character by character from
// its start: a byte is a separator, a dot or a letter only where a character begins, and
// a text is never searched byte by byte nor from its end. A single-byte code page has no
// lead bytes, and neither has UTF-8 (POSIX), where every byte of a longer character is
// 0x80 or more, so no byte of one is ever taken for ASCII.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace port {

/// The lead bytes of a code page: the byte values that begin a character of two bytes.
class lead_bytes {
 public:
  /// One range of lead bytes, both ends included.
  struct range {
    unsigned char first, last;
  };

  /// No lead bytes: every byte is a character of its own.
  constexpr lead_bytes() = default;
  /// The lead bytes of `ranges` (`add`).
  constexpr lead_bytes(std::initializer_list<range> ranges) {
    for (const range& r : ranges) add(r);
  }

  /// Adds the range `r`; a range past the sixth is ignored (no code page has more).
  constexpr void add(range r) {
    if (count_ < ranges_.size()) ranges_[count_++] = r;
  }

  /// True when `c` begins a character of two bytes.
  bool is_lead(char c) const;

  /// The size of the character that begins at `text[at]`: 2 for a lead byte that another
  /// byte follows (whatever that byte is, as the system reads it), otherwise 1.
  std::size_t char_size(std::string_view text, std::size_t at) const;

  /// True when the texts have no lead bytes: every byte is a character.
  bool single_byte() const { return count_ == 0; }

 private:
  std::array<range, 6> ranges_{};
  std::size_t count_ = 0;
};

/// The lead bytes of this process's narrow texts: those of the ANSI code page on Windows;
/// none on POSIX.
const lead_bytes& narrow_lead_bytes();

}  // namespace port
