#include "runtime/plain_bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// Every place of one or two bytes that stop a run, in texts shorter than one block, of
// whole blocks and with a tail, searched from every place: the result is the first stop
// from there on (a stop before it, in the same block, passed over) or the end, and a text
// shorter than a block is left to the caller from where the search began.
TEST(PlainBlocks, FindsTheFirstStopFromWhereTheSearchBegins) {
  const std::string stops[] = {"<", "&", "\x1f", "\n", "\x80", "\xff"};
  for (const std::size_t length : {0, 5, 15, 16, 17, 31, 32, 33, 47}) {
    for (const std::string& stop : stops) {
      for (std::size_t first = 0; first <= length; ++first) {
        for (std::size_t second = first; second <= length; ++second) {
          std::string text(length, 'a');
          if (first < length) text[first] = stop[0];
          if (second < length) text[second] = '<';
          for (std::size_t at = 0; at <= length; ++at) {
            std::size_t expected = at;
            if (length >= 16)
              while (expected < length && text[expected] == 'a') ++expected;
            EXPECT_EQ((plain_blocks<'<', '&'>(text, at)), expected)
                << "length " << length << ", stops at " << first << " and " << second << ", from " << at;
          }
        }
      }
    }
  }
}

}  // namespace
