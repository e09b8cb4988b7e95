#include "port/code_page.h"

#include <gtest/gtest.h>

#include "port/system.h"

// The Windows rows hold the ANSI code page 1252 and the OEM code page 437 (or 850, which
// gives the same bytes to the letters used here), the code pages of the test machines.

namespace {

using port::text_encoding;

TEST(CodePageTest, Utf8IsWellFormedSequencesOnly) {
  const struct {
    const char* name;
    std::string text;
    bool utf8;
  } cases[] = {
      {"empty", "", true},
      {"ASCII with controls", "a\tb\x7f", true},
      {"two-byte letter", "caf\xC3\xA9", true},
      {"three-byte euro sign", "\xE2\x82\xAC", true},
      {"four-byte character", "\xF0\x9F\x98\x80", true},
      {"highest character", "\xF4\x8F\xBF\xBF", true},
      {"Latin-1 byte", "caf\xE9", false},
      {"lead byte cut by the end", "caf\xC3", false},
      {"lead byte before ASCII", "\xC3" "a", false},
      {"stray continuation byte", "\xA9", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three-byte form", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"byte 0xFF", "\xFF", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(port::is_utf8(c.text), c.utf8);
  }
  EXPECT_EQ(port::utf8_sequence_length("a\xE2\x82\xAC", 1), 3u);
  EXPECT_EQ(port::utf8_sequence_length("a\xE2\x82", 1), 0u);
}

// Each text source with letters of the ANSI code page, letters outside it and invalid
// bytes: its UTF-8 form (for XML files) and its narrow form (for text files), once.
TEST(CodePageTest, EachTextIsConvertedOnceFromTheEncodingItIsIn) {
  const struct {
    const char* name;
    text_encoding from;
    std::string text;
    std::string utf8_posix, utf8_windows;      // to_utf8
    std::string narrow_posix, narrow_windows;  // to_narrow
  } cases[] = {
      {"ASCII from an XML log", text_encoding::utf8, "part a.jt", "part a.jt", "part a.jt", "part a.jt", "part a.jt"},
      {"ASCII from a platform file", text_encoding::narrow, "part a.jt", "part a.jt", "part a.jt", "part a.jt",
       "part a.jt"},
      // The letter is taken once: never as two code-page letters.
      {"ANSI letter from an XML log", text_encoding::utf8, "part \xC3\xA9.jt", "part \xC3\xA9.jt",
       "part \xC3\xA9.jt", "part \xC3\xA9.jt", "part \xE9.jt"},
      {"ANSI letter from a platform file (code page on Windows)", text_encoding::narrow, "part \xE9.jt",
       "part \xC3\xA9.jt", "part \xC3\xA9.jt", "part \xE9.jt", "part \xE9.jt"},
      {"code-page letters that look like UTF-8 from a platform file", text_encoding::narrow, "\xC3\xA9",
       "\xC3\xA9", "\xC3\x83\xC2\xA9", "\xC3\xA9", "\xC3\xA9"},
      {"euro sign from an XML log", text_encoding::utf8, "10 \xE2\x82\xAC", "10 \xE2\x82\xAC", "10 \xE2\x82\xAC",
       "10 \xE2\x82\xAC", "10 \x80"},
      {"euro sign from a platform file on Windows", text_encoding::narrow, "10 \x80", "10 \xC2\x80",
       "10 \xE2\x82\xAC", "10 \x80", "10 \x80"},
      // Windows writes a character its code page lacks as '?' in a text file.
      {"letter outside the ANSI code page from an XML log", text_encoding::utf8, "\xCE\xA9-\xE4\xB8\xAD",
       "\xCE\xA9-\xE4\xB8\xAD", "\xCE\xA9-\xE4\xB8\xAD", "\xCE\xA9-\xE4\xB8\xAD", "?-?"},
      // A line that is not UTF-8 is taken byte by byte in the narrow encoding.
      {"invalid bytes in an XML log", text_encoding::utf8, "caf\xE9 \xC3\xA9", "caf\xC3\xA9 \xC3\xA9",
       "caf\xC3\xA9 \xC3\x83\xC2\xA9", "caf\xE9 \xC3\xA9", "caf\xE9 \xC3\xA9"},
      {"invalid bytes in a platform file", text_encoding::narrow, "\xFF\x81", "\xC3\xBF\xC2\x81", "\xC3\xBF\xC2\x81",
       "\xFF\x81", "\xFF\x81"},
      {"a cut sequence in an XML log", text_encoding::utf8, "ab\xC3", "ab\xC3\x83", "ab\xC3\x83", "ab\xC3",
       "ab\xC3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string utf8 = port::to_utf8(c.text, c.from);
    EXPECT_EQ(utf8, port::texts_are_utf8 ? c.utf8_posix : c.utf8_windows);
    EXPECT_TRUE(port::is_utf8(utf8));
    EXPECT_EQ(port::to_narrow(c.text, c.from), port::texts_are_utf8 ? c.narrow_posix : c.narrow_windows);
  }
}

// What the command processor reads from a batch file: the OEM code page on Windows, and
// nothing for a letter that it cannot hold rather than a look-alike.
TEST(CodePageTest, BatchFileTextsAreInTheCommandProcessorsCodePage) {
  const struct {
    const char* name;
    std::string text;
    std::optional<std::string> posix, windows;
  } cases[] = {
      {"ASCII", "out\\r %%.jt", "out\\r %%.jt", "out\\r %%.jt"},
      {"letter of both code pages", "out\\r \xE9", "out\\r \xE9", "out\\r \x82"},
      {"letters of both code pages", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF",
       "\x8E\x99\x9A\x84\x94\x81\xE1"},
      {"euro sign, no letter of the OEM code page", "out\\\x80", "out\\\x80", std::nullopt},
      {"O with tilde, which would become a plain O", "out\\\xD5", "out\\\xD5", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(port::narrow_to_batch_file(c.text), port::texts_are_utf8 ? c.posix : c.windows);
  }
}

}  // namespace
