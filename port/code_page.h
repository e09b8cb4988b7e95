#pragma once
// The encodings of the texts that the programs read and write, and the conversions
// between them. A text is in one of three encodings:
//  - UTF-8: what the XML files hold (an XML document that declares no other encoding);
//  - the system's narrow encoding: names, environment values, command lines and the
//    files that the platform's programs write (the ANSI code page on Windows; UTF-8 on
//    POSIX);
//  - the command processor's: what it reads from a batch file (the OEM code page on
//    Windows; the narrow encoding on POSIX).
// The layer that reads a text states its encoding; the text is converted once, where it
// enters and where it leaves. A text that is not valid in the encoding it should be in
// is taken byte by byte in the narrow encoding.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace port {

/// The encoding that a text read from somewhere is in.
enum class text_encoding {
  utf8,    ///< an XML document without a declaration of another encoding
  narrow,  ///< the system's narrow encoding: what the platform's programs write
};

/// The length of the well-formed UTF-8 sequence that starts at text[at], or 0 when none
/// starts there (a byte below 128 included; an overlong form, a surrogate, a character
/// above U+10FFFF or a sequence cut by the text's end is none).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

/// True when every byte of `text` is ASCII or part of a well-formed UTF-8 sequence.
bool is_utf8(std::string_view text);

/// The UTF-8 form of a text of the narrow encoding, always well-formed: on Windows each
/// byte or character of the ANSI code page; on POSIX a well-formed UTF-8 sequence stays
/// as it is and any other byte of 128 or more is taken as Latin-1.
std::string narrow_to_utf8(std::string_view text);

/// The narrow form of a well-formed UTF-8 text: on Windows in the ANSI code page, a
/// character that it cannot hold written as '?' (as Windows writes it); on POSIX the text.
std::string utf8_to_narrow(std::string_view text);

/// `text`, in `from`, as UTF-8. A text that should be UTF-8 and is not is taken as narrow.
std::string to_utf8(std::string_view text, text_encoding from);

/// `text`, in `from`, in the narrow encoding. A text that should be UTF-8 and is not is
/// taken as narrow already: its bytes are kept.
std::string to_narrow(std::string_view text, text_encoding from);

/// The bytes by which the command processor reads the narrow text `text` from a batch
/// file: on Windows the OEM code page, nothing when a character has no form there (never
/// a look-alike, which would name another file); on POSIX the text.
std::optional<std::string> narrow_to_batch_file(std::string_view text);

}  // namespace port
