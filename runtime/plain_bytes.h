#pragma once
// Runs of plain bytes in a text, found sixteen bytes at a time: where a reader of UTF-8 or
// XML need look at each byte only where one may change something.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

/// Where the first byte of `bytes` from `at` on stands that is below 0x20, of 0x80 or
/// more, or one of `specials`, as far as whole blocks of sixteen bytes reach: sixteen
/// bytes are tested at once (the compiler's vectors). Where fewer are left, the result
/// goes no further, and the caller tests the rest byte by byte.
template <char... specials>
std::size_t plain_blocks(std::string_view bytes, std::size_t at) {
  using block = signed char __attribute__((vector_size(16)));
  using halves = std::uint64_t __attribute__((vector_size(16)));
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  constexpr std::size_t size = sizeof(block);
  for (; at + size <= bytes.size(); at += size) {
    block b;
    std::memcpy(&b, bytes.data() + at, size);
    block stop = b < 0x20;  // as signed bytes, those of 0x80 or more too
    ((stop |= b == static_cast<signed char>(specials)), ...);
    const auto found = reinterpret_cast<halves>(stop);
    if (found[0] != 0) return at + static_cast<std::size_t>(std::countr_zero(found[0])) / 8;
    if (found[1] != 0) return at + 8 + static_cast<std::size_t>(std::countr_zero(found[1])) / 8;
  }
  return at;
}
