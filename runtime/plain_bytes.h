#pragma once
// Runs of plain bytes in a text, found sixteen bytes at a time: where a reader of UTF-8 or
// XML need look at each byte only where one may change something.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

/// Where the first byte of `bytes` from `at` on stands that is below 0x20, of 0x80 or
/// more, or one of `specials`; the end of `bytes` when there is none. Sixteen bytes are
/// tested at once (the compiler's vectors), the last ones in the block that ends the text.
/// A text shorter than one block gives `at`, and the caller tests its bytes one by one.
template <char... specials>
std::size_t plain_blocks(std::string_view bytes, std::size_t at) {
  using block = signed char __attribute__((vector_size(16)));
  using halves = std::uint64_t __attribute__((vector_size(16)));
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  constexpr std::size_t size = sizeof(block);
  // The first byte of the block at `from` that stops, its first `skip` bytes passed over;
  // `size` when none does.
  const auto first_stop = [bytes](std::size_t from, std::size_t skip) -> std::size_t {
    block b;
    std::memcpy(&b, bytes.data() + from, size);
    block stop = b < 0x20;  // as signed bytes, those of 0x80 or more too
    ((stop |= b == static_cast<signed char>(specials)), ...);
    auto found = reinterpret_cast<halves>(stop);
    if (skip >= 8) {
      found[0] = 0;
      found[1] &= ~std::uint64_t{0} << (8 * (skip - 8));
    } else {
      found[0] &= ~std::uint64_t{0} << (8 * skip);
    }
    if (found[0] != 0) return static_cast<std::size_t>(std::countr_zero(found[0])) / 8;
    if (found[1] != 0) return 8 + static_cast<std::size_t>(std::countr_zero(found[1])) / 8;
    return size;
  };
  for (; at + size <= bytes.size(); at += size)
    if (const std::size_t stop = first_stop(at, 0); stop < size) return at + stop;
  // Fewer than a block left: the block that ends the text, the bytes before `at` passed over.
  if (at < bytes.size() && bytes.size() >= size) {
    const std::size_t from = bytes.size() - size;
    return from + first_stop(from, at - from);
  }
  return at;
}
